// The receiving side of the warehouse load: the state the load keeps for
// the process (flags of the run, the reply buffer, the open tables, the
// cobol.log of the run) and the operations on it.
//
// The run that drives the load hands the host's replies in one by one:
//
//     DataWareHouse dwh;
//     dwh.ApriTabelleDwh(db);          // statements prepared once per table
//     dwh.cobolLog.apri();
//     for each host program:
//         for each reply: dwh.SmistaRecordHost(reply);
//         dwh.FineProgramma();         // the program's rows are stored
//     dwh.cobolLog.chiudi();
//     dwh.ChiudiTabelleDwh();
//
// Writes go in batches: one transaction holds up to `righePerLotto` lines
// (or two seconds of them) and is committed then and at the end of each
// host program, so a process killed mid-load loses at most the lines of
// the open batch and never leaves a half-stored one. The counts of a batch
// join the report only when it is committed. A batch whose begin or commit
// finds the database locked by another process waits for it (one dwh.log
// line) as long as it takes; a batch is given up only on a real write
// error (disk full, I/O, a read-only file), and dwh.log says so.
//
// Nothing is emptied until the host has answered: the statements that
// empty the append-only tables and the "L" rows of ERRORI run in the batch
// of the first reply, not when the tables are opened.
//
// A line that cannot be stored becomes one ERRORI row ("C", the error
// text, the 1024-character reply) and the load goes on. A table that
// cannot be opened is named in dwh.log when the tables are opened, and each
// of its lines gives its ERRORI row.
#pragma once

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Statement.h"
#include "storage/TableSchema.h"
#include "storage/Transaction.h"
#include "storage/Value.h"
#include "warehouse/LogDwh.h"
#include "warehouse/TracciatiDwh.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::warehouse {

inline constexpr std::size_t kLunghezzaBufferHost = 1024;

struct ConteggioTabella {
    std::int64_t aggiunte = 0;
    std::int64_t modificate = 0;
    std::int64_t eliminate = 0;
    std::int64_t errori = 0;  // ERRORI rows written for its lines

    ConteggioTabella& operator+=(const ConteggioTabella& o);
};

struct RigaResoconto {
    std::string tabella;
    ConteggioTabella conteggio;
    bool aperta = true;
};

class DataWareHouse {
public:
    DataWareHouse() = default;
    ~DataWareHouse();
    DataWareHouse(const DataWareHouse&) = delete;
    DataWareHouse& operator=(const DataWareHouse&) = delete;

    // Flags of the run, set by its start.
    bool SoloListini = false;
    bool AzzeraDataWareHouse = false;
    bool ErroreWHD010 = false;
    std::string PercorsoDbDwh;

    std::string BufferHost;  // the last reply, blank-padded to 1024 bytes (Windows-1252)
    std::string MessaggioLog;
    CobolLog cobolLog;

    std::size_t righePerLotto = 5000;
    std::int64_t msPerLotto = 2000;  // looked at every 64 lines

    // Prepares the 34 tables of `db`; outside price-lists-only runs marks the
    // append-only tables and the "L" errors to be emptied at the first reply.
    void ApriTabelleDwh(std::shared_ptr<storage::Database> db);
    // Takes one reply of the host: stores it in its table, or writes it to
    // cobol.log when no layout has its code. Store failures become ERRORI
    // rows; only a failed write to cobol.log is thrown (kaldu::Error).
    void SmistaRecordHost(std::string_view risposta);
    // End of a host program: commits the open batch.
    void FineProgramma();
    // Commits the open batch and releases the tables; the database stays open.
    void ChiudiTabelleDwh();

    // Sets MessaggioLog and appends it to dwh.log.
    void ScriviLog(std::string_view msg);

    // The table of the last dispatched line (empty when the tables are closed).
    std::string TabellaCorrente() const;

    // What the load stored, per table in the order of opening; counts of
    // committed batches only.
    std::vector<RigaResoconto> resoconto() const;
    std::int64_t righeNonRiconosciute() const noexcept { return nonRiconosciute_; }
    std::int64_t righePerse() const noexcept { return perse_; }
    bool scritturaFallita() const noexcept { return scritturaFallita_; }

private:
    // A stored field, ready for the per-line work.
    struct Campo {
        std::uint16_t inizio = 0;
        std::uint16_t lunghezza = 0;
        bool dueMeta = false;  // joined from two halves (a101 tipofido)
        int regola = -1;       // position in Tabella::regole of a column rule to apply
    };

    struct Tabella {
        const TracciatoRecord* tracciato = nullptr;
        std::optional<Error> erroreApertura;
        std::optional<Error> erroreChiave;  // no "PrimaryKey": lines other than "A" fail
        storage::Statement inserisci, aggiorna, elimina;
        std::vector<Campo> campi;  // the layout's stored fields, in line order
        std::vector<int> chiave;   // per key column: its position in `campi`
        std::vector<storage::ColumnInfo> regole;
        std::vector<storage::Value> valori, convertiti;
        std::vector<const storage::Value*> legati;  // per campo: what is bound
        ConteggioTabella inLotto, salvato;
    };

    void apriTabella(Tabella& t);
    void caricaRecord(Tabella& t);
    void riempiCampo(Tabella& t, std::size_t i, bool ascii);
    void riempiCampi(Tabella& t, bool soloChiave);
    void lega(Tabella& t, storage::Statement& st, bool soloChiave, int primoParametro);
    void controlloConferma(Tabella& t);
    void RegistraErroreDwh(Tabella& t, const Error& e);
    bool scriviErrore(std::string_view errore, std::string_view nota);
    void iniziaLotto();
    bool avviaLotto();  // iniziaLotto, a failure logged
    void chiudiLotto();
    void perdiLotto(const Error& e);
    // Between two tries of a batch's begin or commit that found the
    // database locked by another process.
    void attendiBlocco(const Error& e, bool giaInAttesa);

    std::shared_ptr<storage::Database> db_;
    std::vector<Tabella> tabelle_;   // in the order of opening
    std::vector<int> perTracciato_;  // layout position -> table position
    Tabella* corrente_ = nullptr;
    storage::Statement inserisciErrore_;
    std::unique_ptr<storage::Transaction> lotto_;
    std::size_t righeLotto_ = 0;
    std::int64_t inizioLottoMs_ = 0;
    bool svuotamentoInAttesa_ = false;
    bool svuotamentoNelLotto_ = false;
    std::string unito_;
    std::size_t usatiBuffer_ = 0;  // bytes of BufferHost the last reply filled
    std::int64_t nonRiconosciute_ = 0;
    std::int64_t perse_ = 0;
    bool scritturaFallita_ = false;
};

// The saved action queries of the database, in catalogue order, each logged
// to dwh.log before and after it runs (and its error between the two).
void EseguiQueryDwh(storage::Database& db);

// Sets to 0 the Null amounts of the five statistics tables. A table that
// fails is logged ("ERRORE ==> ") and the next one is treated.
void AzzeraNulliStatistiche(storage::Database& db);

}  // namespace kaldu::warehouse
