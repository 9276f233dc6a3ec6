// The import mark (ImportazioneInCorso.h).
#include "model/ImportazioneInCorso.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace kaldu::model {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefisso = ".importazione-";

// The company folder of a code; empty when the code cannot name one.
fs::path cartellaAzienda(const std::string& azienda) {
    const std::string c = core::Trim(azienda);
    if (c.empty() || !std::all_of(c.begin(), c.end(), [](unsigned char ch) { return std::isalnum(ch); }))
        return {};
    try {
        return platform::resolvePath(platform::joinWindowsPath(core::G().PercorsoApplicazione, "Azienda") +
                                     c);
    } catch (const Error&) {
        return {};
    }
}

}  // namespace

SegnoImportazione::SegnoImportazione(const std::string& azienda, const std::string& tipo) {
    const fs::path cartella = cartellaAzienda(azienda);
    if (cartella.empty())
        throw Error(errnum::InvalidProcedureCall,
                    "the company code '" + azienda + "' names no company folder");
    file_ = (cartella / (kPrefisso + tipo)).string();
    std::error_code ec;
    precedente_ = fs::exists(file_, ec);
    platform::ReplacementFile segno(cartella);
    const std::string testo = "pid " + std::to_string(::getpid()) + "\n";
    // The commit flushes the folder: the mark lasts before the import touches a table.
    if (!segno.opened() || !segno.write(testo) || !segno.commit(file_))
        throw Error(errnum::PathFileAccess, "the mark of the import could not be written in " +
                                                cartella.string() + ": " + std::strerror(errno));
}

void SegnoImportazione::togli() {
    if (file_.empty())
        return;
    std::error_code ec;
    fs::remove(file_, ec);
    // A removed entry, too, lasts only once its folder is on disk.
    platform::syncFolder(fs::path(file_).parent_path());
    file_.clear();
}

std::vector<std::string> ImportazioniInterrotte(const std::string& azienda) {
    std::vector<std::string> tipi;
    const fs::path cartella = cartellaAzienda(azienda);
    if (cartella.empty())
        return tipi;
    std::error_code ec;
    for (fs::directory_iterator it(cartella, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.rfind(kPrefisso, 0) == 0 && nome.size() > std::strlen(kPrefisso))
            tipi.push_back(nome.substr(std::strlen(kPrefisso)));
    }
    std::sort(tipi.begin(), tipi.end());
    return tipi;
}

std::string DescriviImportazioniInterrotte(const std::string& azienda) {
    const auto tipi = ImportazioniInterrotte(azienda);
    if (tipi.empty())
        return {};
    std::string elenco;
    for (const auto& t : tipi)
        elenco += (elenco.empty() ? "" : ", ") + t;
    return "company " + core::Trim(azienda) + ": an import of " + elenco +
           " was interrupted (or is still running): its tables may be part new, part old; import again";
}

}  // namespace kaldu::model
