// One load of a company's warehouse database from the host: the dialogue
// with the host's command interpreter over the socket link
// (platform/SocketLink.h) and the run that drives it from the database
// preparation to the closing lines of dwh.log.
//
// The dialogue: a command, its reply (not dispatched), "@ec", then replies
// paced by "@ok" until a reply that reads "@ec" once trimmed (exact case).
// A program run ends early, with a dwh.log line, when the link ends, times
// out or fails `fallimentiMassimi` times in a row: a dead host never keeps
// the run waiting for "@ec".
//
// One load at a time per data root (BloccoCaricamentoDwh): a second one is
// refused before it touches the logs, and says why.
//
// The database: a missing one is copied from the template
// "c:\windows\vorsep.mdb" at the start, whatever the host does next. A full
// reload copies the template into a temporary file beside the database,
// loads into it, and renames it over the old one only when every program
// ran to its "@ec" and every line was stored; otherwise the old database
// stays, and dwh.log says so. A full reload onto a database that another
// process holds open is not made ("ATTENZIONE : " and the reason): the load
// goes on into the existing database. A process killed at any moment leaves
// the old database or the new one, whole.
//
// What the run never does before the host has answered the first exchange
// of WHD010: empty a table (the dispatcher empties at the first reply it
// stores), run the saved queries or the statistics fix-up. The run refuses
// to start, with a dwh.log line, when a setting that would reach the host
// or the warehouse folder fails its check.
#pragma once

#include "warehouse/DataWareHouse.h"
#include "warehouse/ParametriDwh.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kaldu::warehouse {

inline constexpr int kPortaHost = 7400;
inline constexpr const char* kCobolLogHost = "/usr/vorsep/dwh/ascii/cobol.log";

// The progress of a load, for a caller that shows it: the program running,
// the table of the lines being stored and the lines received for that
// table so far in this run. Reported a few times a second, not per line.
class ProgressoDwh {
public:
    virtual ~ProgressoDwh() = default;
    virtual void righe(std::string_view programma, std::string_view tabella, std::int64_t ricevute) = 0;
    virtual void fineProgramma() = 0;
};

class CaricamentoDwh {
public:
    DataWareHouse dwh;  // flags of the run, the dispatcher and its tables
    ParametriDwh parametri;
    int porta = kPortaHost;
    int fallimentiMassimi = 3;
    ProgressoDwh* progresso = nullptr;  // none: nothing shown

    int SocketHost = -1;
    std::string ComandoHost;
    bool UltimoEsitoHost = false;

    // One exchange: sends ComandoHost, leaves the reply in risposta().
    bool InviaComandoHost();
    const std::string& risposta() const { return risposta_; }

    void EseguiWHD010();
    void EseguiWHD020();
    void EseguiWHD021();
    void EseguiWHD022();
    void EseguiWHDDIF();

    // The whole run. PercorsoDbDwh and the flags of `dwh` are set before.
    void CaricaDataWareHouse();

    // What the run came to.
    bool rifiutato() const { return rifiutato_; }            // a setting failed its check
    bool hostHaRisposto() const { return hostHaRisposto_; }  // WHD010's first exchange answered
    bool whd010Eseguito() const { return whd010Eseguito_; }  // WHD010's output read to "@ec"
    bool databaseAperto() const { return databaseAperto_; }
    bool collegamentoFallito() const { return collegamentoFallito_; }  // any call of the link failed
    bool ricaricaMancata() const { return ricaricaMancata_; }  // the full reload asked for was not made
    // The full reload's new database is in place, but its folder could not
    // be flushed: a power cut may still bring the old one back.
    bool nonDurevole() const { return nonDurevole_; }
    // "CARICAMENTO IN CORSO: " and the reason, when another load held the
    // data root ("" otherwise); nothing was written to the logs then.
    const std::string& inCorsoAltrove() const { return inCorsoAltrove_; }
    // Every program ran to its end and every line was stored, as asked; a
    // full reload's new database is in place and durable.
    bool riuscito() const;

private:
    // Runs one program; true when its output was read to "@ec".
    bool eseguiProgramma(std::string_view nome, const std::string& argomenti);
    // A program after WHD010: one not run to its end marks the run as failed.
    void eseguiDopoWHD010(std::string_view nome, const std::string& argomenti);
    // An exchange inside a paced loop: false when the loop must end.
    bool continuaDopoFallimento(int& fallimentiDiFila, std::string_view nome);
    // The two halves of an exchange, each logging its failure.
    bool inviaComando();
    bool riceviRisposta();
    std::string flag(bool perWHD010) const;
    // The database to load into: "" for the one at `destinazione` (made
    // from the template when missing), else the new file of a full reload.
    std::filesystem::path preparaDatabase(const std::filesystem::path& destinazione);
    // Puts a full reload's new file in place when the run was complete.
    void installaNuovo(const std::filesystem::path& nuovo, const std::filesystem::path& destinazione);
    void ogniTanto();

    // Counts a line stored for the progress, and shows it now and then.
    void contaRiga();

    std::string risposta_;
    std::string programma_;                         // the program running, for the progress
    std::map<std::string, std::int64_t> ricevute_;  // lines received per table, when shown
    int ultimoCodice_ = 0;
    std::int64_t ultimoRidisegno_ = 0;
    std::int64_t ultimoProgresso_ = 0;
    bool rifiutato_ = false;
    bool hostHaRisposto_ = false;
    bool whd010Eseguito_ = false;
    bool databaseAperto_ = false;
    bool collegamentoFallito_ = false;
    bool inWHD010_ = false;
    bool programmaFallito_ = false;  // a program after WHD010 did not run to its end
    bool ricaricaMancata_ = false;
    bool nonDurevole_ = false;
    std::string inCorsoAltrove_;
};

// After a run whose WHD010 check failed: the whole of cobol.log at the end
// of dwh.log, followed by CR LF (a line of our own when it cannot be read).
void AccodaCobolLogADwhLog();

// The whole of dwh.log, as UTF-8 text ("" when missing).
std::string LeggiLogDwh();

}  // namespace kaldu::warehouse
