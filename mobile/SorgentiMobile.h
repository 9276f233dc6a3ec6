// The databases the mobile-app export reads and the look-ups it makes per
// row. Each database (company, terminal, configuration) is opened once,
// read-only, for the whole export and read in one read transaction, so
// every section sees the same state of each file while other stations go
// on working; the look-up statements are prepared once on that connection.
//
// Because nothing changes under a read transaction, a look-up keeps each
// answer it gave: a price list asks the same area code for every price row
// and a customer list the same sales area and currency many times. The
// destinations are read once into memory by customer, since the table has
// no index on its customer code.
//
// A database that cannot be opened keeps its error: the sections that read
// it raise that error when they ask for it, and the look-ups give their
// empty result, as any look-up error does. A look-up that the engine
// cannot answer on a database that is open (a table missing, a damaged
// file) gives its empty result too, but the first such error is kept
// (erroreRicerche), so that a file missing what it could not look up is not
// taken for a whole one.
#pragma once

#include "platform/Error.h"
#include "storage/Statement.h"
#include "storage/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kaldu::storage {
class Database;
class Transaction;
}  // namespace kaldu::storage

namespace kaldu::mobile {

// The width of a price row's sales-area code (Prezzi.CodiceArea): the key
// column before the serial, compared in the list form that keeps the
// serial in the index.
inline constexpr int kLarghezzaCodiceArea = 3;
// The width of a collection code in the price rows (cod_list), compared in
// the list form that keeps their key index covering.
inline constexpr int kLarghezzaCollezione = 5;

// One database of the export: open with its read transaction, or the error
// that kept it closed.
class ConnessioneLettura {
public:
    ConnessioneLettura();
    ~ConnessioneLettura();
    ConnessioneLettura(ConnessioneLettura&&) noexcept;
    ConnessioneLettura& operator=(ConnessioneLettura&&) noexcept;

    // Opens `file` read-only and begins the read transaction; a failure is
    // kept, not raised.
    void apri(const std::filesystem::path& file);
    // Ends the read transaction and closes the file.
    void chiudi();

    bool aperta() const noexcept { return db_ != nullptr; }
    const std::optional<Error>& errore() const noexcept { return errore_; }
    // The database; raises the kept error when it is not open.
    storage::Database& db() const;

private:
    std::shared_ptr<storage::Database> db_;
    std::unique_ptr<storage::Transaction> lettura_;
    std::optional<Error> errore_;
};

// A destination of a customer as read, each field Null or text.
struct RigaDestinazione {
    storage::Value Destinazione, RagioneSociale, Indirizzo, Cap, Provincia, Localita, Nazione;
};

class SorgentiMobile {
public:
    ConnessioneLettura azienda;         // vorsep.mdb of the mobile company
    ConnessioneLettura terminale;       // terminal.mdb of the data folder
    ConnessioneLettura configurazione;  // Configurazione.mdb of the data folder

    // descr_raggr of the first sales area with this price-list code, trimmed;
    // empty when there is none.
    std::string LeggiDescrizioneArea(const std::string& codice);
    // The price-list code serving a group and currency, when exactly one does.
    std::string LeggiCodiceListino(std::string_view raggr, std::string_view divisa);
    // Whether the price table holds prices under this three-digit code.
    bool LeggiCodiceArea(const std::string& codice);
    // The code of the article with this serial (compared as a number) in the
    // company database; empty when there is none.
    const std::string& LeggiCodiceArticolo(const std::string& serial);
    // The same for a serial as the price table holds it (a whole number
    // in the common case, looked up without making it text).
    const std::string& LeggiCodiceArticolo(const storage::Value& serial);
    // From the first price row of the same list, serial and company whose
    // colour type is not "m": its commercial-variant code and its price.
    // No such row leaves `varComm` empty and `prezzoBase` as it was.
    void LeggiPrezzoBase(const std::string& azienda, const std::string& serial,
                         const std::string& codiceListino, std::string& varComm, double& prezzoBase);

    // The colours of one article (Colore trimmed, TC, CC, Descrizione), on a
    // statement prepared once; the caller steps it.
    storage::Statement& coloriArticolo(const std::string& articolo);
    // The destinations of a customer in table order (none: an empty list).
    const std::vector<RigaDestinazione>& destinazioni(const std::string& cliente);

    // The commercial-variant code of a colour type and cost code, kept.
    const std::string& varComm(std::string_view tipoColore, std::string_view codiceCosto);

    // Ends every read transaction and closes the files.
    void chiudi();

    // The first error of a look-up on an open database, if any.
    const std::optional<Error>& erroreRicerche() const noexcept { return erroreRicerche_; }

private:
    void caricaDestinazioni();

    std::unordered_map<std::string, std::string> descrizioniArea_;
    std::unordered_map<std::string, std::string> codiciListino_;
    std::string chiaveListino_;
    std::unordered_map<std::string, bool> codiciArea_;
    std::unordered_map<std::string, std::string> codiciArticolo_;
    std::unordered_map<std::int64_t, std::string> codiciArticoloNumerici_;
    // A handful of colour types and cost codes: a list searched in order.
    struct VarCommNota {
        std::string tipoColore, codiceCosto, codice;
    };
    std::vector<VarCommNota> varComm_;
    storage::Statement descrizioneArea_, codiceListino_, codiceArea_, codiceArticolo_, prezzoBase_, colori_;
    std::optional<std::unordered_map<std::string, std::vector<RigaDestinazione>>> destinazioni_;
    std::optional<Error> erroreRicerche_;
};

}  // namespace kaldu::mobile
