// The mark of a rebuild under way (SegnoRicostruzione.h).
#include "model/SegnoRicostruzione.h"

#include "core/Vb.h"
#include "platform/Error.h"
#include "platform/ReplacementFile.h"

#include <fstream>
#include <string_view>

namespace kaldu::model {

namespace fs = std::filesystem;

namespace {

// Keeps in a company folder a hidden file that lists, one "copia " line each, the backup folders
// holding what rebuilds moved away. The constructor merges the list of an earlier mark with the
// new folder before it writes. The query functions read that list back, and the describing and
// refusing functions build on them, so the presence of the file alone decides whether a company is
// refused.
constexpr const char* kRicostruzione = ".ricostruzione-ambiente";
constexpr std::string_view kRigaCopia = "copia ";

// The backup folders a rebuild mark names; an empty list when it names
// none or cannot be read.
std::vector<std::string> copieDelSegno(const fs::path& file) {
    std::vector<std::string> copie;
    std::ifstream in(file, std::ios::binary);
    // Lines without the prefix, such as the leading "pid N", are skipped, and so is a bare "copia
    // " with nothing after it. A file that does not open fails the first getline, which gives the
    // empty list.
    for (std::string riga; std::getline(in, riga);)
        if (riga.starts_with(kRigaCopia) && riga.size() > kRigaCopia.size())
            copie.push_back(riga.substr(kRigaCopia.size()));
    return copie;
}

}  // namespace

SegnoRicostruzione::SegnoRicostruzione(const fs::path& cartella, const std::string& copia) {
    const fs::path file = cartella / kRicostruzione;
    // The earlier list must be gathered before segno_ is built, because building it replaces the
    // file of the same name.
    std::string testo;
    std::error_code ec;
    if (fs::exists(file, ec))
        for (const auto& c : copieDelSegno(file))
            if (c != copia)
                testo += std::string(kRigaCopia) + c + "\n";
    // The current folder was left out of the loop above, so it is listed once and last: an old
    // mark with A and B and a new copia A give B, then A.
    if (!copia.empty())
        testo += std::string(kRigaCopia) + copia + "\n";
    segno_.emplace(file, testo, "the rebuild of the environment");
}

int RimuoviAvanziSegnoRicostruzione(const fs::path& cartella) {
    return platform::removeReplacementLeftovers(cartella / kRicostruzione);
}

std::optional<std::vector<std::string>> RicostruzioneInterrotta(const std::string& azienda) {
    const fs::path cartella = CartellaDeiSegni(azienda);
    // Without this return the empty path joined to the mark's name would be a relative path,
    // looked up in the working folder.
    if (cartella.empty())
        return std::nullopt;
    return RicostruzioneInterrottaIn(cartella);
}

std::optional<std::vector<std::string>> RicostruzioneInterrottaIn(const fs::path& cartella) {
    const fs::path file = cartella / kRicostruzione;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link whose target is gone still counts as a
    // mark, with an empty list.
    if (!fs::exists(fs::symlink_status(file, ec)))
        return std::nullopt;
    return copieDelSegno(file);
}

std::string DescriviRicostruzioneInterrotta(const std::string& azienda) {
    const auto copie = RicostruzioneInterrotta(azienda);
    // No mark and a mark without folders are different answers: the first gives an empty text, the
    // second a text with the general hint.
    if (!copie)
        return {};
    std::string dove;
    for (const auto& c : *copie)
        dove += (dove.empty() ? "" : ", ") + c;
    return "company " + core::Trim(azienda) +
           ": the rebuild of its environment was interrupted (or is still running): " +
           (dove.empty() ? std::string("its files are in the backup folders of CopieAmbiente")
                         : "its files are in " + dove) +
           "; run environment create again";
}

void RifiutaSeRicostruzioneInterrotta(const std::string& azienda) {
    // The description is empty exactly when there is no mark, so it serves as both the test and
    // the message.
    if (const std::string testo = DescriviRicostruzioneInterrotta(azienda); !testo.empty())
        throw Error(errnum::CannotFindFile, testo);
}

}  // namespace kaldu::model
