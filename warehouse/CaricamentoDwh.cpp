// The host dialogue and the load run.
#include "warehouse/CaricamentoDwh.h"

#include "core/Globals.h"
#include "core/Tempo.h"
#include "core/Vb.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/SocketLink.h"
#include "platform/UiServices.h"
#include "platform/cp1252.h"
#include "storage/Database.h"
#include "storage/DatabaseCopy.h"
#include "storage/FileLock.h"
#include "storage/Templates.h"
#include "warehouse/BloccoCaricamentoDwh.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace kaldu::warehouse {

namespace fs = std::filesystem;
using platform::socketLink;

namespace {

constexpr const char* kComandoControllo = "cd /usr/vorsep/dwh/ascii; ls -1 whd010";
// Temporary databases of full reloads: "<name>.nuovo-<pid>" beside it.
constexpr const char* kSuffissoNuovo = ".nuovo-";

// The empty template the warehouse database is copied from.
fs::path percorsoModello() {
    for (const auto& t : storage::Templates())
        if (t.name == "vorsep")
            return platform::resolvePath(t.windowsPath);
    return platform::resolvePath("c:\\windows\\vorsep.mdb");
}

// A code after which the connection is gone: no point in asking again.
bool collegamentoPerso(int codice) {
    using namespace platform::sockerr;
    return codice == Closed || codice == Timeout || codice == Broken || codice == BadHandle ||
           codice == LineTooLong;
}

// Removes the temporary databases that killed runs left beside `db`.
// Called under the load's lock: no other load of `db` is running, so
// whatever is there was abandoned, whichever station made it.
void rimuoviNuoviAbbandonati(const fs::path& db) {
    std::error_code ec;
    const std::string prefisso = db.filename().string() + kSuffissoNuovo;
    for (const auto& e : fs::directory_iterator(db.parent_path(), ec))
        if (e.path().filename().string().starts_with(prefisso))
            fs::remove(e.path(), ec);
}

}  // namespace

bool CaricamentoDwh::inviaComando() {
    const int r = socketLink().sendString(SocketHost, platform::utf8ToCp1252(ComandoHost));
    if (r == 0)
        return true;
    ultimoCodice_ = r;
    collegamentoFallito_ = true;
    dwh.ScriviLog(std::string(etichetta::ErroreSocketSendString) + std::to_string(r));
    return UltimoEsitoHost = false;
}

bool CaricamentoDwh::riceviRisposta() {
    const int r = socketLink().getString(SocketHost, risposta_);
    ultimoCodice_ = r;
    if (r < 0) {
        risposta_.clear();
        collegamentoFallito_ = true;
        dwh.ScriviLog(std::string(etichetta::ErroreSocketGetString) + std::to_string(r));
        return UltimoEsitoHost = false;
    }
    return UltimoEsitoHost = true;
}

bool CaricamentoDwh::InviaComandoHost() {
    risposta_.clear();
    return inviaComando() && riceviRisposta();
}

std::string CaricamentoDwh::flag(bool perWHD010) const {
    if (perWHD010 && dwh.SoloListini)
        return "L";
    return dwh.AzzeraDataWareHouse ? "S" : "N";
}

void CaricamentoDwh::ogniTanto() {
    // Keeps the wait window drawn; the clock is cheap next to a round trip.
    const std::int64_t ora = platform::currentClock().steadyMs();
    if (ora - ultimoRidisegno_ >= 100) {
        ultimoRidisegno_ = ora;
        platform::uiServices().processPendingMessages();
    }
}

void CaricamentoDwh::contaRiga() {
    if (!progresso)
        return;
    const std::string tabella = dwh.TabellaCorrente();
    const std::int64_t n = ++ricevute_[tabella];
    const std::int64_t ora = platform::currentClock().steadyMs();
    // A table's first line is shown at once, the rest a few times a second.
    if (n == 1 || ora - ultimoProgresso_ >= 200) {
        ultimoProgresso_ = ora;
        progresso->righe(programma_, tabella, n);
    }
}

bool CaricamentoDwh::continuaDopoFallimento(int& fallimentiDiFila, std::string_view nome) {
    if (!collegamentoPerso(ultimoCodice_) && ++fallimentiDiFila < fallimentiMassimi)
        return true;
    dwh.ScriviLog(std::string(etichetta::ProgrammaInterrotto) + std::string(nome));
    return false;
}

bool CaricamentoDwh::eseguiProgramma(std::string_view nome, const std::string& argomenti) {
    // A link lost before the program's first line ends the program as one
    // lost in the middle does: the log names it.
    const auto interrotto = [&] {
        dwh.ScriviLog(std::string(etichetta::ProgrammaInterrotto) + std::string(nome));
        return false;
    };
    programma_ = std::string(nome);
    struct FineProgresso {
        ProgressoDwh* progresso;
        ~FineProgresso() {
            if (progresso)
                progresso->fineProgramma();
        }
    } fineProgresso{progresso};
    ComandoHost = "comando cobrun /usr/menu/" + std::string(nome) + " " + argomenti;
    if (!InviaComandoHost())
        return interrotto();
    if (inWHD010_)
        hostHaRisposto_ = true;
    ComandoHost = "@ec";
    if (!InviaComandoHost())
        return interrotto();

    // Each "@ok" goes out before the reply in hand is stored, so that the
    // host prepares the next line while the database takes this one; the
    // texts sent and their order are those of one exchange after another.
    int fallimentiDiFila = 0;
    bool daSmistare = true;
    std::string inMano;
    try {
        for (;;) {
            if (core::Trim(risposta_) == "@ec") {
                if (daSmistare)
                    dwh.SmistaRecordHost(risposta_);
                break;
            }
            inMano.swap(risposta_);
            risposta_.clear();
            ComandoHost = "@ok";
            const bool inviato = inviaComando();
            if (daSmistare) {
                try {
                    dwh.SmistaRecordHost(inMano);
                    contaRiga();
                } catch (const Error&) {
                    if (inviato)
                        riceviRisposta();  // the line asked for is read, the link stays in step
                    throw;
                }
            }
            daSmistare = inviato && riceviRisposta();
            if (daSmistare) {
                fallimentiDiFila = 0;
            } else if (!continuaDopoFallimento(fallimentiDiFila, nome)) {
                dwh.FineProgramma();
                return false;
            }
            ogniTanto();
        }
    } catch (const Error& e) {
        dwh.ScriviLog(std::string(etichetta::Errore) + e.description());
        dwh.FineProgramma();
        return false;
    }
    dwh.FineProgramma();
    return true;
}

void CaricamentoDwh::EseguiWHD010() {
    dwh.ErroreWHD010 = false;
    const ParametriDwh& p = parametri;
    // Every value at its full width, blanks included: a customer code that
    // reads as a number goes as seven digits with leading zeros, any other
    // (a blank range among them) as it is.
    const std::string argomenti = p.CodiceDitta + "," + p.Stagione + "," + p.FattureDa + "," +
                                  core::Format(p.ClienteDa, "0000000") + "," +
                                  core::Format(p.ClienteA, "0000000") + "," + flag(true);
    inWHD010_ = true;
    const bool eseguito = eseguiProgramma("WHD010", argomenti);
    inWHD010_ = false;
    whd010Eseguito_ = eseguito;
    if (!eseguito)
        return;

    ComandoHost = kComandoControllo;
    if (!InviaComandoHost())
        return;
    ComandoHost = "@ec";
    if (!InviaComandoHost())
        return;
    int fallimentiDiFila = 0;
    while (core::Trim(risposta_) != "@ec") {
        if (core::UCase(core::Trim(risposta_)) == "WHD010")
            dwh.ErroreWHD010 = true;
        ComandoHost = "@ok";
        if (InviaComandoHost())
            fallimentiDiFila = 0;
        else if (!continuaDopoFallimento(fallimentiDiFila, "WHD010 (controllo)"))
            return;
    }
}

void CaricamentoDwh::eseguiDopoWHD010(std::string_view nome, const std::string& argomenti) {
    if (!eseguiProgramma(nome, argomenti))
        programmaFallito_ = true;
}

void CaricamentoDwh::EseguiWHD020() {
    eseguiDopoWHD010("WHD020", parametri.CodiceDitta + "," + flag(false));
}

void CaricamentoDwh::EseguiWHD021() {
    eseguiDopoWHD010("WHD021", parametri.CodiceDitta + "," + flag(false));
}

void CaricamentoDwh::EseguiWHD022() {
    eseguiDopoWHD010("WHD022", parametri.CodiceDitta + "," + parametri.EsercizioBil + "," + flag(false));
}

void CaricamentoDwh::EseguiWHDDIF() {
    eseguiDopoWHD010("WHDDIF", parametri.CodiceDitta + "," + parametri.FattureDa + "," + flag(false));
}

void CaricamentoDwh::CaricaDataWareHouse() {
    rifiutato_ = hostHaRisposto_ = whd010Eseguito_ = databaseAperto_ = collegamentoFallito_ = false;
    programmaFallito_ = ricaricaMancata_ = nonDurevole_ = false;
    inCorsoAltrove_.clear();
    core::AvviaTempo();

    // One load at a time per data root: the logs are at fixed paths. A
    // refused run writes nothing into the logs of the one that runs.
    BloccoCaricamentoDwh blocco;
    try {
        blocco = BloccoCaricamentoDwh(BloccoCaricamentoDwh::Modo::Carico);
    } catch (const Error& e) {
        rifiutato_ = true;
        inCorsoAltrove_ = e.number() == errnum::DatabaseLocked
                              ? e.description()
                              : std::string(etichetta::CaricamentoInCorso) + e.description();
        return;
    }

    // The run starts a new dwh.log.
    {
        std::error_code ec;
        try {
            fs::remove(platform::resolvePath(kPercorsoLogDwh), ec);
        } catch (const Error&) {
        }
    }
    const auto chiusura = [&] {
        dwh.ScriviLog(std::string(etichetta::FineElaborazione) + OraSecondi());
        // Str's form: a point for decimals, a blank in place of a plus sign.
        const std::string secondi = core::CStrSingle(core::TempoTrascorso(), core::NumberFormat{'.', ','});
        dwh.ScriviLog(std::string(etichetta::BenchmarkTime) + (secondi[0] == '-' ? "" : " ") + secondi);
    };

    // Nothing reaches the host, and nothing is replaced, on a setting that
    // fails its check.
    parametri = NormalizzaParametriDwh(parametri);
    std::string errore = ControllaParametriDwh(parametri);
    if (errore.empty())
        errore = ControllaLocazioneDB(parametri.LocazioneDB);
    fs::path destinazione;
    if (errore.empty()) {
        try {
            destinazione = platform::resolvePath(dwh.PercorsoDbDwh);
        } catch (const Error& e) {
            errore = e.description();
        }
    }
    if (!errore.empty()) {
        rifiutato_ = true;
        dwh.ScriviLog(std::string(etichetta::ParametriErrati) + errore);
        chiusura();
        return;
    }

    const fs::path nuovo = preparaDatabase(destinazione);
    dwh.ScriviLog(std::string(etichetta::InizioElaborazione) + OraSecondi());

    socketLink().start();
    SocketHost = socketLink().connect(core::Trim(parametri.IndirizzoIP), porta);
    if (SocketHost < 0) {
        collegamentoFallito_ = true;
        dwh.ScriviLog(std::string(etichetta::ErroreSocketConnect) + std::to_string(SocketHost));
    }

    auto& db = core::G().DatabaseCorrente;
    try {
        db = storage::Database::open(nuovo.empty() ? destinazione : nuovo);
        databaseAperto_ = true;
    } catch (const Error& e) {
        db.reset();
        dwh.ScriviLog(std::string(etichetta::DatabaseNonAperto) + e.description());
    }

    // cobol.log is made new by every run, so that what reaches the host is
    // never an earlier run's.
    try {
        dwh.cobolLog.apri();
    } catch (const Error& e) {
        dwh.ScriviLog(std::string(etichetta::Errore) + e.description());
    }
    if (databaseAperto_) {
        dwh.ApriTabelleDwh(db);
        try {
            EseguiWHD010();
            if (!dwh.SoloListini) {
                EseguiWHD020();
                EseguiWHD021();
                EseguiWHD022();
                EseguiWHDDIF();
            }
        } catch (const Error& e) {
            programmaFallito_ = true;
            dwh.ScriviLog(std::string(etichetta::Errore) + e.description());
        }
        dwh.ChiudiTabelleDwh();
        if (!hostHaRisposto_) {
            dwh.ScriviLog(std::string(etichetta::HostNonRaggiunto) + "query e statistiche non eseguite");
        } else if (!dwh.SoloListini) {
            EseguiQueryDwh(*db);
            AzzeraNulliStatistiche(*db);
        }
        if (dwh.ErroreWHD010) {
            try {
                db->execute("INSERT INTO errori (tipo, errore, note) VALUES ('L', ?1, ?1)",
                            {storage::Value("ERRORE WHD010")});
            } catch (const Error& e) {
                dwh.ScriviLog(std::string(etichetta::Errore) + e.description());
            }
        }
        db->close();
    }
    db.reset();
    try {
        dwh.cobolLog.chiudi();
    } catch (const Error& e) {
        dwh.ScriviLog(std::string(etichetta::Errore) + e.description());
    }
    if (!nuovo.empty())
        installaNuovo(nuovo, destinazione);

    const auto cobol = platform::resolvePath(kPercorsoCobolLog);
    const int inviato = socketLink().sendFile(SocketHost, cobol.string(), kCobolLogHost);
    dwh.ScriviLog(std::string(etichetta::InvioCobolLog) + std::to_string(inviato));
    if (const int r = socketLink().disconnect(SocketHost); r != 0) {
        collegamentoFallito_ = true;
        dwh.ScriviLog(std::string(etichetta::ErroreSocketDisconnect) + std::to_string(r));
    }
    if (inviato != 0)
        collegamentoFallito_ = true;
    socketLink().end();
    chiusura();
}

fs::path CaricamentoDwh::preparaDatabase(const fs::path& destinazione) {
    std::error_code ec;
    const fs::path cartella = destinazione.parent_path();
    if (!fs::is_directory(cartella, ec)) {
        // Nothing to make the database in: the open that follows says so too.
        dwh.ScriviLog(std::string(etichetta::Attenzione) + "la cartella del DataWareHouse " +
                      core::Trim(parametri.LocazioneDB) + " non esiste");
        ricaricaMancata_ = dwh.AzzeraDataWareHouse;
        return {};
    }
    rimuoviNuoviAbbandonati(destinazione);
    fs::path nuovo = destinazione;
    nuovo += kSuffissoNuovo + std::to_string(::getpid());
    fs::remove(nuovo, ec);

    // A missing database is made at once, whatever the host does next.
    if (!fs::exists(destinazione, ec)) {
        try {
            storage::copyDatabase(percorsoModello(), nuovo);
            // Durable, its folder flushed, when this returns.
            storage::replaceDatabaseFile(nuovo, destinazione);
        } catch (const Error& e) {
            dwh.ScriviLog(std::string(etichetta::Attenzione) + e.description());
        }
        fs::remove(nuovo, ec);
        return {};
    }
    if (!dwh.AzzeraDataWareHouse)
        return {};

    // A full reload is built beside the old database and put in its place
    // at the end; never while another process has the old one open, which
    // would go on writing into a file no longer under the name.
    try {
        storage::FileLock nessunAltro(destinazione, storage::FileLock::Mode::Exclusive, false);
    } catch (const Error& e) {
        ricaricaMancata_ = true;
        dwh.ScriviLog(std::string(etichetta::Attenzione) +
                      (errnum::isHeldByAnother(e.number()) ? "database aperto da un altro processo, "
                                                           : "database non bloccabile, ") +
                      "il caricamento prosegue nel database esistente (" + e.description() + ")");
        return {};
    }
    try {
        storage::copyDatabase(percorsoModello(), nuovo);
    } catch (const Error& e) {
        ricaricaMancata_ = true;
        dwh.ScriviLog(std::string(etichetta::Attenzione) + e.description());
        return {};
    }
    return nuovo;
}

void CaricamentoDwh::installaNuovo(const fs::path& nuovo, const fs::path& destinazione) {
    std::string motivo;
    if (!databaseAperto_)
        motivo = "database non aperto";
    else if (!whd010Eseguito_ || programmaFallito_)
        motivo = "programmi host non eseguiti per intero";
    else if (dwh.scritturaFallita())
        motivo = "righe non salvate";
    if (motivo.empty()) {
        try {
            storage::replaceDatabaseFile(nuovo, destinazione);
        } catch (const Error& e) {
            // The new file gone from its own name is in place: only the
            // flush of its folder failed, and the run says so.
            std::error_code ec;
            if (!fs::exists(nuovo, ec) && !ec) {
                nonDurevole_ = true;
                dwh.ScriviLog(std::string(etichetta::Attenzione) +
                              "nuovo database installato ma non reso durevole: " + e.description());
            } else {
                dwh.ScriviLog(std::string(etichetta::Attenzione) + e.description());
                motivo = "nuovo database non installato";
            }
        }
    }
    if (!motivo.empty()) {
        ricaricaMancata_ = true;
        dwh.ScriviLog(std::string(etichetta::DatabaseInvariato) + motivo);
    }
    storage::removePrivateDatabase(nuovo);
}

bool CaricamentoDwh::riuscito() const {
    return !rifiutato_ && databaseAperto_ && !collegamentoFallito_ && whd010Eseguito_ && !programmaFallito_ &&
           !ricaricaMancata_ && !nonDurevole_ && !dwh.ErroreWHD010 && !dwh.scritturaFallita();
}

void AccodaCobolLogADwhLog() {
    std::string contenuto;
    try {
        std::ifstream in(platform::resolvePath(kPercorsoCobolLog), std::ios::binary);
        if (!in) {
            ScriviLogDwh(std::string(etichetta::Errore) + "cobol.log non leggibile");
            return;
        }
        contenuto.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const Error&) {
        return;
    }
    ScriviLogDwh(platform::cp1252ToUtf8(contenuto));
}

std::string LeggiLogDwh() {
    try {
        std::ifstream in(platform::resolvePath(kPercorsoLogDwh), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return platform::cp1252ToUtf8(bytes);
    } catch (const Error&) {
        return "";
    }
}

}  // namespace kaldu::warehouse
