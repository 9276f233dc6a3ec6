// The staging folder and the fetch of a set of host files into it.
#include "hostfiles/Prelievo.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "hostfiles/TestiImportazione.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "platform/UiServices.h"
#include "storage/FileLock.h"

#include <algorithm>
#include <fstream>
#include <system_error>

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

// Copies one file into the staging folder whole or not at all; false when
// it could not (the file is then left out, as a failed copy always was).
bool copiaFile(const fs::path& origine, const CartellaAppoggio& appoggio, const std::string& nome) {
    fs::path destinazione;
    try {
        destinazione = appoggio.file(nome);
    } catch (const Error&) {
        return false;  // a name the folder cannot hold
    }
    std::ifstream in(origine, std::ios::binary);
    if (!in)
        return false;
    platform::ReplacementFile out(appoggio.cartella());
    if (!out.opened())
        return false;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && !out.write(buffer, std::size_t(in.gcount())))
            return false;
    }
    return !in.bad() && out.commit(destinazione);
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
    } catch (const Error&) {
        throw Error(errnum::DatabaseLocked,
                    "another import or verification of company " + codice_ + " is running");
    }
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
            for (const auto& nome : fileDellaCartella(sorgente.cartella))
                copiaFile(sorgente.cartella / nome, appoggio, nome);
            return std::nullopt;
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
                                platform::MB_YESNO + platform::MB_ICONEXCLAMATION) != platform::IDYES)
                return Fine{Stato::Fallito, std::string(kArchivio) + " could not be extracted"};
            alPrompt = sorgente.dischetto;
        }
    }
}

}  // namespace kaldu::hostfiles
