// The two run logs of the warehouse load, in the fixed folder
// "c:\vorsep\kaldu2000" (which does not follow the data folder):
//  - dwh.log, one line per event of the run, Windows-1252, CRLF; each line
//    is appended by opening, writing and closing the file, so the log is
//    complete on disk whatever happens to the run afterwards;
//  - cobol.log, the host lines whose record code no loader takes, the line
//    without its surrounding blanks, CRLF; opened empty before the first
//    host program and closed after the last.
// The labels of dwh.log live here, in one place; the fixed ones have 22
// characters so that their colons line up.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kaldu::warehouse {

inline constexpr const char* kPercorsoLogDwh = "c:\\vorsep\\kaldu2000\\dwh.log";
inline constexpr const char* kPercorsoCobolLog = "c:\\vorsep\\kaldu2000\\cobol.log";

namespace etichetta {
inline constexpr const char* Attenzione = "ATTENZIONE : ";
inline constexpr const char* InizioElaborazione = "INIZIO ELABORAZIONE : ";
inline constexpr const char* FineElaborazione = "FINE   ELABORAZIONE : ";
inline constexpr const char* BenchmarkTime = "BENCHMARK TIME      : ";
inline constexpr const char* ErroreSocketConnect = "ERRORE SOCKETCONNECT: ";
inline constexpr const char* ErroreSocketDisconnect = "ERRORE SOCKETDISCONNECT: ";
inline constexpr const char* ErroreSocketSendString = "ERRORE SOCKETSENDSTRING: ";
inline constexpr const char* ErroreSocketGetString = "ERRORE SOCKETGETSTRING: ";
inline constexpr const char* Errore = "ERRORE ==> ";
// Our own, for faults the load once kept silent.
inline constexpr const char* TabellaNonAperta = "TABELLA NON APERTA  : ";
inline constexpr const char* ScritturaFallita = "SCRITTURA FALLITA   : ";
inline constexpr const char* ParametriErrati = "PARAMETRI ERRATI    : ";
inline constexpr const char* DatabaseNonAperto = "DATABASE NON APERTO : ";
inline constexpr const char* DatabaseInvariato = "DATABASE INVARIATO  : ";
inline constexpr const char* ProgrammaInterrotto = "PROGRAMMA INTERROTTO: ";
inline constexpr const char* HostNonRaggiunto = "HOST NON RAGGIUNTO  : ";
inline constexpr const char* InvioCobolLog = "INVIO COBOL.LOG     : ";
inline constexpr const char* CaricamentoInCorso = "CARICAMENTO IN CORSO: ";
inline constexpr const char* AttesaDatabase = "ATTESA DATABASE     : ";
}  // namespace etichetta

// Appends one line (UTF-8 text, written as Windows-1252) to dwh.log. The
// file is created when it is missing and never emptied here: a line that
// cannot be written is lost without a message and the run goes on.
void ScriviLogDwh(std::string_view msg);

// Time of day of the current clock, "hh:mm:ss" and "hh:mm".
std::string OraSecondi();
std::string OraMinuti();

class CobolLog {
public:
    CobolLog() = default;
    ~CobolLog();
    CobolLog(const CobolLog&) = delete;
    CobolLog& operator=(const CobolLog&) = delete;

    // Opens cobol.log empty, replacing an earlier content (75 on failure).
    void apri();
    bool aperto() const noexcept { return file_ != nullptr; }
    // Writes the reply without leading and trailing blanks, then CR LF; the
    // reply is Windows-1252 bytes and is written as it is. 52 when the log
    // is not open, 75 when the write fails.
    void scrivi(std::string_view risposta);
    // Flushes and closes; 75 when what was written could not be stored.
    void chiudi();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace kaldu::warehouse
