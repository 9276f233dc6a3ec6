// The terminal loads: TrasferisciTerminalino, the Denso load and the
// serial-cradle load. Each prepares the terminal database, writes its
// files and then sends them to one terminal after the other for as long as
// the user answers Yes.
//
// Nothing is written or sent when the preparation of the terminal database
// failed in any part: a terminal would get a database short of what failed
// (prices of a company missing, say) as if it were whole. Nothing is sent
// when a value did not fit its field (the load says which row and ends) or
// a file could not be written or put in place. A load that ends so says
// "Trasferimento non riuscito:" with its reasons. Each transfer's result is
// looked at: a Denso result other than 0, a file that is missing, or a
// transfer program that did not start or ended with a non-zero status is
// reported in place of "Trasferimento Terminato.". Files of other loads are
// removed only after this load's files are in place, so the work folder
// holds old files or new ones.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "model/AttesaDatabase.h"
#include "model/CKALDU.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TerminalTransfer.h"
#include "platform/UiServices.h"
#include "platform/Wildcard.h"
#include "storage/Database.h"
#include "storage/FileLock.h"
#include "terminal/Comune.h"
#include "terminal/FileTerminali.h"
#include "terminal/Terminale.h"
#include "terminal/Tracciati.h"

#include <algorithm>

namespace kaldu::terminal {

namespace {

constexpr const char* kCulla = "Appoggiare il Terminalino sulla Culla. Premere il Tasto '2' confermare con "
                               "ENTER e premere OK quando pronti.";
constexpr const char* kCavo = "Connettere il Terminalino al computer. Premere il Tasto '2' confermare con "
                              "ENTER e premere OK quando pronti.";
constexpr const char* kProgrammaSeriale = "C:\\WINDOWS\\MSCOMM";
constexpr int kOk = 4096;
constexpr int kSiNo = 4100;

void Attendi() {
    platform::uiServices().processPendingMessages();
}

// The question after each terminal: true when the user wants another.
bool AncoraUno(const std::vector<std::string>& problemi) {
    auto& shell = core::Shell();
    std::string testo;
    if (problemi.empty()) {
        testo = shell.Traduci("Trasferimento Terminato.");
    } else {
        testo = shell.Traduci("Trasferimento non riuscito:");
        for (const auto& p : problemi)
            testo += "\r" + p;
    }
    testo += "\r" + shell.Traduci("Vuoi Caricare un altro Terminalino ?");
    return core::Messaggio(testo, kSiNo) == platform::IDYES;
}

// A box of `testo` followed by the reasons, one a line, the first ten of them.
void MostraMotivi(std::string testo, const std::vector<std::string>& motivi) {
    const std::size_t mostrati = std::min<std::size_t>(motivi.size(), 10);
    for (std::size_t i = 0; i < mostrati; ++i)
        testo += "\r" + motivi[i];
    if (motivi.size() > mostrati)
        testo += "\r... (" + std::to_string(motivi.size() - mostrati) + ")";
    core::Messaggio(testo, kOk);
}

// The end of a load that sent nothing, with its reasons.
void NonRiuscito(const std::vector<std::string>& motivi) {
    MostraMotivi(core::Shell().Traduci("Trasferimento non riuscito:"), motivi);
}

// The files are written and in place, or the load is over: refusals are
// shown with their rows and nothing is sent.
bool FileProntiPerInvio(const FileScritti& scritti) {
    if (scritti.interi())
        return true;
    if (!scritti.guasti.empty()) {
        // A set that is not whole is never sent: the old files stay in place.
        NonRiuscito(scritti.guasti);
        return false;
    }
    MostraMotivi("Terminalino non caricato: valori che non entrano nei loro campi.", scritti.rifiuti);
    return false;
}

// Removes the files matching `schema` of the work folder that this load
// did not write.
void TogliAltri(const std::string& schema, const std::vector<std::string>& tenuti, Esito& esito) {
    const std::string cartella = CartellaLavoro();
    for (const auto& nome : platform::Dir(platform::joinWindowsPath(cartella, schema))) {
        const bool nostro = std::any_of(tenuti.begin(), tenuti.end(), [&](const std::string& t) {
            return core::UCase(t) == core::UCase(nome);
        });
        if (nostro)
            continue;
        core::SkipOnError err;
        if (!err.step([&] { platform::Kill(platform::joinWindowsPath(cartella, nome)); }))
            esito.errore(nome + ": old file not removed: " + err.description());
        Attendi();
    }
}

// The preparation and the files, under the work folder's lock; nullopt
// when the load ends there. `avvisato`: the user has been told why.
template <class Scrivi>
std::optional<FileScritti> PreparaEScrivi(Esito& esito, ProgressoTerminale* progresso, Scrivi&& scrivi,
                                          bool& avvisato) {
    Clessidra clessidra;
    std::filesystem::path cartella;
    try {
        cartella = PreparaCartellaLavoro();
    } catch (const Error& e) {
        esito.errore(std::string("work folder not made: ") + e.what());
        return std::nullopt;
    }
    // One load at a time writes the work folder, so that its files are
    // all of one load.
    storage::FileLock lucchetto;
    try {
        lucchetto = storage::FileLock(cartella / "terminale", storage::FileLock::Mode::Exclusive, false);
    } catch (const Error& e) {
        // Only another station's hold is worth a retry; a lock file that
        // cannot be made (a work folder we may not write) says its reason.
        if (!errnum::isHeldByAnother(e.number())) {
            esito.errore(std::string("the terminal files' lock cannot be taken: ") + e.what());
            return std::nullopt;
        }
        esito.errore("another station is writing the terminal files: try again when it has finished");
        core::Messaggio("Un'altra postazione sta preparando i file del terminalino. Riprovare fra poco.",
                        kOk);
        avvisato = true;
        return std::nullopt;
    }
    // What a killed load left is no other load's: this one holds the lock.
    platform::ReplacementFile::removeLeftovers(cartella, kPrefissoTemporaneo);
    // One connection to the terminal database for the whole load: the
    // files are read from the pages the preparation just wrote.
    std::shared_ptr<storage::Database> db;
    try {
        model::AttendiDatabaseLibero(kAttesaTerminale, [&] { db = ApriTerminale(); });
    } catch (const Error& e) {
        esito.errore(std::string("terminal database not opened: ") + e.what());
        return std::nullopt;
    }
    const std::vector<AziendaEvento> aziende = PreparaTerminale(db, esito, progresso);
    auto& g = core::G();
    std::optional<FileScritti> scritti;
    // A preparation that failed in any part writes no file: the old files
    // stay, and nothing is sent.
    if (esito.ok) {
        g.DatabaseTerminale = db;
        scritti = scrivi(*db, aziende, cartella);
    }
    db->close();
    g.DatabaseTerminale.reset();
    g.TabellaCorrente.reset();
    return scritti;
}

// PreparaEScrivi, then, when the load ends there, the box that says why
// (once the work folder and the terminal database are free again).
template <class Scrivi>
std::optional<FileScritti> FasePreparazione(Esito& esito, ProgressoTerminale* progresso, Scrivi&& scrivi) {
    bool avvisato = false;
    auto scritti = PreparaEScrivi(esito, progresso, std::forward<Scrivi>(scrivi), avvisato);
    if (!scritti && !avvisato)
        NonRiuscito(esito.errori);
    return scritti;
}

}  // namespace

std::int16_t InviaFileDenso(const std::string& cartella, const std::vector<std::string>& file) {
    return platform::terminalTransfer().sendDenso(cartella, file);
}

Esito TrasferisciTerminalino() {
    return TrasferisciTerminalino(nullptr);
}

Esito CaricaTerminalinoDenso() {
    return CaricaTerminalinoDenso(nullptr);
}

Esito CaricaTerminalinoSeriale() {
    return CaricaTerminalinoSeriale(nullptr);
}

Esito TrasferisciTerminalino(ProgressoTerminale* progresso) {
    Esito esito;
    {
        Clessidra clessidra;
        try {
            PreparaCartellaLavoro();
        } catch (const Error& e) {
            esito.errore(std::string("work folder not made: ") + e.what());
        }
        const Esito preparazione = PreparaTerminalMdb(progresso);
        for (const auto& e : preparazione.errori)
            esito.errore(e);
        Attendi();
    }
    if (esito.ok)
        core::Messaggio(core::Shell().Traduci("Trasferimento Terminato."), kOk);
    else
        NonRiuscito(esito.errori);
    Attendi();
    return esito;
}

Esito CaricaTerminalinoDenso(ProgressoTerminale* progresso) {
    Esito esito;
    const auto scritti = FasePreparazione(
        esito, progresso, [&](storage::Database& db, const auto& aziende, const auto& cartella) {
            FileScritti s = ScriviFileDenso(db, aziende, cartella, esito);
            if (!s.interi())
                return s;
            for (const auto& nome : s.nomi)
                if (nome.rfind("R2", 0) == 0)
                    core::Shell().PreparaInvioFileR2(platform::joinWindowsPath(CartellaLavoro(), nome),
                                                     CartellaLavoro() + "\\",
                                                     nome.substr(2, nome.size() - 6));
            TogliAltri("*.dat", s.nomi, esito);
            return s;
        });
    if (!scritti || !FileProntiPerInvio(*scritti))
        return esito;

    do {
        std::vector<std::string> problemi;
        const auto ini = model::Applicazione().FileINI();
        const std::string tipo = ini ? ini->AppTipoTerm : std::string();
        if (tipo == "2" || tipo == "4") {
            core::Messaggio(tipo == "2" ? kCulla : kCavo, kOk);
            const std::int16_t r = InviaFileDenso(CartellaLavoro(), scritti->nomi);
            ++esito.trasferimenti;
            if (r != 0) {
                problemi.push_back("esito del trasferimento " + std::to_string(r));
                esito.errore("Denso transfer ended with " + std::to_string(r));
            }
        }
        Attendi();
        if (!AncoraUno(problemi))
            break;
    } while (true);
    Attendi();
    return esito;
}

Esito CaricaTerminalinoSeriale(ProgressoTerminale* progresso) {
    Esito esito;
    std::vector<AziendaEvento> aziende;
    const auto scritti = FasePreparazione(
        esito, progresso, [&](storage::Database& db, const auto& elenco, const auto& cartella) {
            aziende = elenco;
            FileScritti s = ScriviFileSeriale(db, elenco, cartella, esito);
            if (s.interi()) {
                // Only this load's files are sent: older "R5" and "R6"
                // files of companies no longer in the event go.
                TogliAltri("R5.dat", {}, esito);
                TogliAltri("r6*.dat", s.nomi, esito);
            }
            return s;
        });
    if (!scritti || !FileProntiPerInvio(*scritti))
        return esito;

    const std::string cartella = CartellaLavoro();
    std::vector<std::string> invio = {"R0.DAT", "R0bis.DAT", "R1.DAT"};
    for (const auto& a : aziende)
        invio.push_back("R2" + a.codice + ".DAT");
    invio.push_back("R3.DAT");
    for (const auto& nome : platform::Dir(platform::joinWindowsPath(cartella, "r6*.dat")))
        invio.push_back(nome);
    invio.push_back("R4.DAT");

    do {
        std::vector<std::string> problemi;
        core::Messaggio(kCulla, kOk);
        for (const auto& nome : invio) {
            const std::string breve = platform::PercorsoBreve(platform::joinWindowsPath(cartella, nome));
            if (breve.empty()) {
                problemi.push_back(nome + " non trovato");
                esito.errore(nome + ": missing, not sent");
                continue;
            }
            const platform::ProcessResult r =
                platform::terminalTransfer().runAndWait({kProgrammaSeriale, "-T", breve});
            if (!r.started || r.exitCode != 0) {
                const std::string motivo =
                    r.started ? "esito " + std::to_string(r.exitCode) : "programma non avviato";
                problemi.push_back(nome + ": " + motivo);
                esito.errore(
                    nome + ": transfer failed (" +
                    (r.started ? "exit status " + std::to_string(r.exitCode) : "not started: " + r.error) +
                    ")");
            }
            Attendi();
        }
        ++esito.trasferimenti;
        if (!AncoraUno(problemi))
            break;
    } while (true);
    Attendi();
    return esito;
}

}  // namespace kaldu::terminal
