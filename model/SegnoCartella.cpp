// A mark of work under way in a company folder (SegnoCartella.h).
#include "model/SegnoCartella.h"

#include "core/Vb.h"
#include "model/Azienda.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kaldu::model {

namespace fs = std::filesystem;

fs::path CartellaDeiSegni(const std::string& azienda) {
    const std::string c = core::Trim(azienda);
    if (c.empty() || !std::all_of(c.begin(), c.end(), [](unsigned char ch) { return std::isalnum(ch); }))
        return {};
    try {
        return platform::resolvePath(CartellaAzienda(c));
    } catch (const Error&) {
        return {};
    }
}

SegnoCartella::SegnoCartella(fs::path file, const std::string& testo, const std::string& cosa)
    : file_(std::move(file)), cosa_(cosa) {
    const fs::path cartella = file_.parent_path();
    std::string perche;
    try {
        // The temporary file carries the mark's own prefix, so that a
        // leftover of a killed writer is known for whose it is.
        platform::ReplacementFile segno(cartella, platform::replacementPrefix(file_));
        // The commit flushes the folder: the mark lasts before the work starts.
        if (!segno.opened())
            perche = std::strerror(errno);
        else if (!segno.write("pid " + std::to_string(::getpid()) + "\n" + testo))
            perche = std::strerror(errno);
        else if (!segno.commit(file_, &perche) && perche.empty())
            perche = std::strerror(errno);
    } catch (const Error& e) {
        perche = e.what();
    }
    if (!perche.empty())
        throw Error(errnum::PathFileAccess,
                    "the mark of " + cosa_ + " could not be written in " + cartella.string() + ": " + perche);
}

void SegnoCartella::togli() {
    if (tolto_)
        return;
    std::error_code ec;
    fs::remove(file_, ec);
    if (ec)
        throw Error(errnum::PathFileAccess,
                    "the mark of " + cosa_ + " " + file_.string() + " could not be removed: " + ec.message());
    tolto_ = true;
    // A removed entry, too, lasts only once its folder is on disk.
    if (!platform::syncFolder(file_.parent_path()))
        throw Error(errnum::PathFileAccess, "the removal of the mark of " + cosa_ + " " + file_.string() +
                                                " could not be flushed to disk: " + std::strerror(errno));
}

}  // namespace kaldu::model
