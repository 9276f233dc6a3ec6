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
// What the run never does before the host has answered the first exchange
// of WHD010: empty a table (the dispatcher empties at the first reply it
// stores), run the saved queries or the statistics fix-up, or put a new
// database in place. A full reload (or a missing database) is built in a
// temporary file beside the database and renamed over it only when WHD010
// ran to its "@ec"; a process killed at any moment leaves the old database
// or the new one, whole. The run refuses to start, with a dwh.log line,
// when a setting that would reach the host or the warehouse folder fails
// its check.
#pragma once

#include "warehouse/DataWareHouse.h"
#include "warehouse/ParametriDwh.h"

#include <string>
#include <string_view>

namespace kaldu::warehouse {

inline constexpr int kPortaHost = 7400;
inline constexpr const char* kCobolLogHost = "/usr/vorsep/dwh/ascii/cobol.log";

class CaricamentoDwh {
public:
    DataWareHouse dwh;  // flags of the run, the dispatcher and its tables
    ParametriDwh parametri;
    int porta = kPortaHost;
    int fallimentiMassimi = 3;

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

private:
    // Runs one program; true when its output was read to "@ec".
    bool eseguiProgramma(std::string_view nome, const std::string& argomenti);
    // An exchange inside a paced loop: false when the loop must end.
    bool continuaDopoFallimento(int& fallimentiDiFila, std::string_view nome);
    // The two halves of an exchange, each logging its failure.
    bool inviaComando();
    bool riceviRisposta();
    std::string flag(bool perWHD010) const;
    void ogniTanto();

    std::string risposta_;
    int ultimoCodice_ = 0;
    std::int64_t ultimoRidisegno_ = 0;
    bool rifiutato_ = false;
    bool hostHaRisposto_ = false;
    bool whd010Eseguito_ = false;
    bool databaseAperto_ = false;
    bool collegamentoFallito_ = false;
    bool inWHD010_ = false;
};

// After a run whose WHD010 check failed: the whole of cobol.log at the end
// of dwh.log, followed by CR LF (a line of our own when it cannot be read).
void AccodaCobolLogADwhLog();

// The whole of dwh.log, as UTF-8 text ("" when missing).
std::string LeggiLogDwh();

}  // namespace kaldu::warehouse
