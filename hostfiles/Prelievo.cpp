// The staging folder and the fetch of a set of host files into it.
#include "hostfiles/Prelievo.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "hostfiles/Layouts.h"
#include "hostfiles/TestiImportazione.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "platform/UiServices.h"
#include "platform/Zip.h"
#include "storage/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kaldu::hostfiles {

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchivio = "trasf.zip";
constexpr const char* kDischetto = "A:\\";

bool fileSemplice(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

// The plain files of a host folder (no folders, no links), in order
// without regard to case; empty when the folder cannot be listed.
std::vector<std::string> fileDellaCartella(const fs::path& cartella) {
    std::vector<std::string> nomi;
    std::error_code ec;
    for (fs::directory_iterator it(cartella, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code tipo;
        if (it->symlink_status(tipo).type() == fs::file_type::regular)
            nomi.push_back(it->path().filename().string());
    }
    std::sort(nomi.begin(), nomi.end(),
              [](const std::string& a, const std::string& b) { return platform::lessNoCase(a, b); });
    return nomi;
}

// A name as the folder matches it: trailing dots and blanks dropped (as
// Windows drops them), case folded. Two source names with one key would
// land on one staging file, the second silently replacing the first.
std::string chiaveNome(std::string nome) {
    while (!nome.empty() && (nome.back() == '.' || nome.back() == ' '))
        nome.pop_back();
    return platform::asciiLower(nome);
}

// An entry of the source the import would read: a host file or "ditta".
bool nomeDiHost(const std::string& nome) {
    const std::string chiave = chiaveNome(nome);
    return chiave == "ditta" || findLoader(chiave) != nullptr;
}

// Copies one file into the staging folder whole or not at all; the reason
// when it could not. The file is opened without following a link and
// without waiting on a pipe, and must be a plain file within `resto` bytes.
std::optional<std::string> copiaFile(const fs::path& origine, const CartellaAppoggio& appoggio,
                                     const std::string& nome, std::uint64_t& resto) {
    fs::path destinazione;
    try {
        destinazione = appoggio.file(nome);
    } catch (const Error& e) {
        return std::string("a name the staging folder cannot hold: ") + e.what();
    }
    const int fd = ::open(origine.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string("cannot be read: ") + std::strerror(errno);
    struct Chiudi {
        int fd;
        ~Chiudi() { ::close(fd); }
    } chiudi{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::string("not a plain file");
    const platform::ZipLimits limiti;
    const auto dimensione = static_cast<std::uint64_t>(st.st_size);
    if (dimensione > limiti.maxEntrySize)
        return "larger than " + std::to_string(limiti.maxEntrySize) + " bytes";
    if (dimensione > resto)
        return "the files together pass " + std::to_string(limiti.maxTotalSize) + " bytes";
    platform::ReplacementFile out(appoggio.cartella());
    if (!out.opened())
        return std::string("cannot be written into the staging folder: ") + std::strerror(errno);
    char buffer[1 << 16];
    std::uint64_t letti = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::string("cannot be read: ") + std::strerror(errno);
        if (n == 0)
            break;
        letti += static_cast<std::uint64_t>(n);
        if (letti > dimensione)
            return std::string("grew while it was copied");
        if (!out.write(buffer, static_cast<std::size_t>(n)))
            return std::string("cannot be written into the staging folder: ") + std::strerror(errno);
    }
    if (!out.commit(destinazione))
        return std::string("cannot be written into the staging folder: ") + std::strerror(errno);
    resto -= letti;
    return std::nullopt;
}

// Copies every file of the source into the emptied staging folder, as the
// zip road extracts: an entry that is not a plain file, two names that are
// one file once trimmed or case-folded, a file over the size caps or one
// that cannot be copied refuse the whole fetch, and the staging folder is
// emptied again. Gives one "name: reason" line per file refused.
std::vector<std::string> copiaSorgente(const fs::path& cartella, const CartellaAppoggio& appoggio) {
    std::vector<std::pair<std::string, fs::file_type>> voci;
    std::vector<std::string> problemi;
    std::error_code ec;
    fs::directory_iterator it(cartella, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code tipo;
        voci.emplace_back(it->path().filename().string(), it->symlink_status(tipo).type());
    }
    // A folder that is not there lists no file, as the listing of the
    // original did; the key-file check then says so.
    if (ec == std::errc::no_such_file_or_directory)
        return {};
    if (ec)
        return {cartella.string() + ": cannot be listed: " + ec.message()};
    std::sort(voci.begin(), voci.end(),
              [](const auto& a, const auto& b) { return platform::lessNoCase(a.first, b.first); });
    std::map<std::string, int> chiavi;
    for (const auto& [nome, tipo] : voci)
        if (tipo != fs::file_type::directory || nomeDiHost(nome))
            ++chiavi[chiaveNome(nome)];

    std::uint64_t resto = platform::ZipLimits{}.maxTotalSize;
    for (const auto& [nome, tipo] : voci) {
        if (tipo == fs::file_type::directory && !nomeDiHost(nome))
            continue;  // a folder beside the host files is no part of them
        std::optional<std::string> perche;
        if (chiavi[chiaveNome(nome)] > 1)
            perche = "another file of the source has the same name once trimmed or case-folded";
        else if (tipo != fs::file_type::regular)
            perche = "not a plain file (a folder, a link, a pipe or a device)";
        else
            perche = copiaFile(cartella / nome, appoggio, nome, resto);
        if (perche)
            problemi.push_back(nome + ": " + *perche);
    }
    if (!problemi.empty())
        appoggio.svuota();
    return problemi;
}

bool stessaCartella(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

std::string conSeparatore(const std::string& percorso) {
    if (!percorso.empty() && (percorso.back() == '\\' || percorso.back() == '/'))
        return percorso;
    return percorso + "\\";
}

}  // namespace

const char* nomeStato(Stato stato) {
    switch (stato) {
    case Stato::Fatto:
        return "done";
    case Stato::Annullato:
        return "cancelled";
    case Stato::Rifiutato:
        return "refused";
    case Stato::Fallito:
        break;
    }
    return "failed";
}

Sorgente SorgenteDaPercorso(const std::string& percorso) {
    Sorgente s;
    s.percorso = percorso;
    s.dischetto = core::UCase(core::Left(percorso, 3)) == kDischetto;
    s.cartella = platform::resolvePath(percorso);
    return s;
}

Sorgente SorgenteDaCartella(const fs::path& cartella) {
    Sorgente s;
    s.percorso = cartella.string();
    s.cartella = cartella;
    return s;
}

std::optional<std::string> codiceAziendaNonValido(const std::string& codice) {
    const std::string c = core::Trim(codice);
    if (c.empty())
        return "no company code is given";
    for (unsigned char ch : c)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
            return "the company code '" + c + "' holds characters a folder name cannot take";
    return std::nullopt;
}

CartellaAppoggio::CartellaAppoggio() {
    const auto& g = core::G();
    if (const auto perche = codiceAziendaNonValido(g.AziendaSelezionata))
        throw Error(errnum::InvalidProcedureCall, *perche);
    codice_ = core::Trim(g.AziendaSelezionata);
    percorso_ = platform::joinWindowsPath(g.PercorsoApplicazione, "TMP") + codice_;
    percorsoAzienda_ = platform::joinWindowsPath(g.PercorsoApplicazione, "Azienda") + codice_;
    cartella_ = platform::resolvePath(percorso_);
    const fs::path azienda = platform::resolvePath(percorsoAzienda_);
    // An existing folder is kept; one made meanwhile by another station is no error.
    fs::create_directories(cartella_);
    fs::create_directories(azienda);
    try {
        lock_ = std::make_unique<storage::FileLock>(cartella_, storage::FileLock::Mode::Exclusive, false);
    } catch (const Error& e) {
        if (!errnum::isHeldByAnother(e.number()))
            throw;  // the lock file cannot be made: its own reason
        throw Error(errnum::DatabaseLocked,
                    "another import or verification of company " + codice_ + " is running");
    }
    // A copy or an extraction killed half-way left its temporary file; no
    // other run writes here while this one holds the folder.
    platform::ReplacementFile::removeLeftovers(cartella_, platform::kTemporaryPrefix);
}

CartellaAppoggio::~CartellaAppoggio() = default;

void CartellaAppoggio::svuota() const {
    for (const auto& nome : elenco()) {
        std::error_code ec;
        fs::remove(cartella_ / nome, ec);
    }
}

std::vector<std::string> CartellaAppoggio::elenco() const {
    return fileDellaCartella(cartella_);
}

fs::path CartellaAppoggio::file(const std::string& nome) const {
    return platform::resolveRelative(cartella_, nome);
}

bool CartellaAppoggio::contiene(const std::string& nome) const {
    try {
        return fileSemplice(file(nome));
    } catch (const Error&) {
        return false;
    }
}

std::unique_ptr<CartellaAppoggio> prendiCartellaAppoggio(Fine& fine) {
    try {
        return std::make_unique<CartellaAppoggio>();
    } catch (const Error& e) {
        const bool rifiuto =
            e.number() == errnum::InvalidProcedureCall || e.number() == errnum::DatabaseLocked;
        fine = Fine{rifiuto ? Stato::Rifiutato : Stato::Fallito, e.what()};
    } catch (const std::exception& e) {
        fine = Fine{Stato::Fallito, e.what()};
    }
    return nullptr;
}

std::optional<Fine> prelevaArchivi(const Sorgente& sorgente, bool formatoZip,
                                   const CartellaAppoggio& appoggio) {
    auto& ui = platform::uiServices();
    fs::path archivio;
    try {
        archivio = platform::resolveRelative(sorgente.cartella, kArchivio);
    } catch (const Error&) {
    }
    // Emptying the staging folder would delete the very files to fetch.
    if (stessaCartella(sorgente.cartella, appoggio.cartella()))
        return Fine{Stato::Rifiutato, "the source " + sorgente.percorso + " is the staging folder itself"};
    for (;;) {
        if (sorgente.dischetto) {
            if (core::Messaggio(testi::kInserisciDischetto,
                                platform::MB_OKCANCEL + platform::MB_ICONEXCLAMATION) == platform::IDCANCEL)
                return Fine{Stato::Annullato, "cancelled at the diskette prompt"};
            if (platform::Dir(kDischetto).empty())
                continue;
        }
        if (!formatoZip) {
            appoggio.svuota();
            const auto problemi = copiaSorgente(sorgente.cartella, appoggio);
            if (problemi.empty())
                return std::nullopt;
            // As a failed extraction: the files are fetched again or the run
            // ends, with the tables untouched.
            std::string elenco;
            for (const auto& p : problemi)
                elenco += (elenco.empty() ? "" : "; ") + p;
            std::string testo;
            for (const auto& p : problemi)
                testo += p + "\r";
            if (core::Messaggio(testo + core::Shell().Traduci(testi::kRipristinoFallito),
                                platform::MB_YESNO + platform::MB_ICONEXCLAMATION) != platform::IDYES)
                return Fine{Stato::Fallito, "the host files could not be fetched: " + elenco};
            continue;
        }
        bool alPrompt = false;
        while (!alPrompt) {
            if (archivio.empty() || !fileSemplice(archivio)) {
                if (sorgente.dischetto) {
                    core::Messaggio(testi::kDischettoSenzaFile, platform::MB_OK);
                    alPrompt = true;
                    break;
                }
                core::Messaggio(testi::kPercorsoSenzaFile, platform::MB_OK);
                return Fine{Stato::Rifiutato, std::string(kArchivio) + " is not in " + sorgente.percorso};
            }
            appoggio.svuota();
            auto& g = core::G();
            g.ZipArchivio = sorgente.percorso.empty() || !platform::hasDrive(sorgente.percorso)
                                ? archivio.string()
                                : conSeparatore(sorgente.percorso) + kArchivio;
            g.ZipDestinazione = appoggio.percorso();
            g.ZipAzione = "EXT";
            std::int32_t risposta = 1;
            try {
                risposta = core::Shell().FinestraZip();
            } catch (const std::exception&) {
                // A window that could not extract has failed like one that said so.
            }
            ui.setPointer(platform::POINTER_DEFAULT);
            if (risposta == 0)
                return std::nullopt;
            if (core::Messaggio(testi::kRipristinoFallito,
                                platform::MB_YESNO + platform::MB_ICONEXCLAMATION) != platform::IDYES) {
                // The entries extracted before the refusal are part of no set.
                appoggio.svuota();
                return Fine{Stato::Fallito, std::string(kArchivio) + " could not be extracted"};
            }
            alPrompt = sorgente.dischetto;
        }
    }
}

}  // namespace kaldu::hostfiles
