// The marks of an import and of a rebuild under way (ImportazioneInCorso.h).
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
#include <fstream>
#include <unistd.h>

namespace kaldu::model {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefisso = ".importazione-";
constexpr const char* kRicostruzione = ".ricostruzione-ambiente";
constexpr std::string_view kRigaCopia = "copia ";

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

std::string testoPid() {
    return "pid " + std::to_string(::getpid()) + "\n";
}

// The backup folders a rebuild mark names; an empty list when it names
// none or cannot be read.
std::vector<std::string> copieDelSegno(const fs::path& file) {
    std::vector<std::string> copie;
    std::ifstream in(file, std::ios::binary);
    for (std::string riga; std::getline(in, riga);)
        if (riga.starts_with(kRigaCopia) && riga.size() > kRigaCopia.size())
            copie.push_back(riga.substr(kRigaCopia.size()));
    return copie;
}

}  // namespace

SegnoCartella::SegnoCartella(fs::path file, const std::string& testo, const std::string& cosa)
    : file_(std::move(file)), cosa_(cosa) {
    const fs::path cartella = file_.parent_path();
    platform::ReplacementFile segno(cartella);
    std::string perche;
    // The commit flushes the folder: the mark lasts before the work starts.
    if (!segno.opened())
        perche = std::strerror(errno);
    else if (!segno.write(testo))
        perche = std::strerror(errno);
    else if (!segno.commit(file_, &perche) && perche.empty())
        perche = std::strerror(errno);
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

SegnoImportazione::SegnoImportazione(const std::string& azienda, const std::string& tipo) {
    const fs::path cartella = cartellaAzienda(azienda);
    if (cartella.empty())
        throw Error(errnum::InvalidProcedureCall,
                    "the company code '" + azienda + "' names no company folder");
    const fs::path file = cartella / (kPrefisso + tipo);
    std::error_code ec;
    precedente_ = fs::exists(file, ec);
    segno_.emplace(file, testoPid(), "the import");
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
    std::string testo = DescriviRicostruzioneInterrotta(azienda);
    const auto tipi = ImportazioniInterrotte(azienda);
    if (tipi.empty())
        return testo;
    std::string elenco;
    for (const auto& t : tipi)
        elenco += (elenco.empty() ? "" : ", ") + t;
    return testo + (testo.empty() ? "" : "; ") + "company " + core::Trim(azienda) + ": an import of " +
           elenco +
           " was interrupted (or is still running): its tables may be part new, part old; import again";
}

SegnoRicostruzione::SegnoRicostruzione(const fs::path& cartella, const std::string& copia) {
    const fs::path file = cartella / kRicostruzione;
    std::string testo = testoPid();
    std::error_code ec;
    if (fs::exists(file, ec))
        for (const auto& c : copieDelSegno(file))
            if (c != copia)
                testo += std::string(kRigaCopia) + c + "\n";
    if (!copia.empty())
        testo += std::string(kRigaCopia) + copia + "\n";
    segno_.emplace(file, testo, "the rebuild of the environment");
}

std::optional<std::vector<std::string>> RicostruzioneInterrotta(const std::string& azienda) {
    const fs::path cartella = cartellaAzienda(azienda);
    if (cartella.empty())
        return std::nullopt;
    return RicostruzioneInterrottaIn(cartella);
}

std::optional<std::vector<std::string>> RicostruzioneInterrottaIn(const fs::path& cartella) {
    const fs::path file = cartella / kRicostruzione;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec)))
        return std::nullopt;
    return copieDelSegno(file);
}

std::string DescriviRicostruzioneInterrotta(const std::string& azienda) {
    const auto copie = RicostruzioneInterrotta(azienda);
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
    if (const std::string testo = DescriviRicostruzioneInterrotta(azienda); !testo.empty())
        throw Error(errnum::CannotFindFile, testo);
}

}  // namespace kaldu::model
