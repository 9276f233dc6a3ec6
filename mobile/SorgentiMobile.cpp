// The databases of the mobile-app export and its look-ups.
#include "mobile/SorgentiMobile.h"

#include "core/Vb.h"
#include "mobile/TestoXml.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/Transaction.h"

namespace kaldu::mobile {

namespace {

// Keeps in `primo` the first error of a look-up that says the database
// could not answer (an engine error: a table missing, a damaged file), on a
// database that is open. A value the look-up cannot take (a field without a
// value) is an answer, the empty one; a database that could not be opened
// was reported when it was opened.
void notaErrore(const ConnessioneLettura& c, std::optional<Error>& primo, const std::exception& e) {
    if (!c.aperta() || primo)
        return;
    if (const auto* errore = dynamic_cast<const Error*>(&e)) {
        // The engine's numbers start at 3000; below are the run-time ones.
        if (errore->number() >= errnum::GenericDbError)
            primo = *errore;
        return;
    }
    primo = Error(errnum::GenericDbError, e.what());
}

// A look-up gives its empty result on any error (notaErrore keeps those of
// the database).
template <class F> void senzaErrori(const ConnessioneLettura& c, std::optional<Error>& primo, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        notaErrore(c, primo, e);
    }
}

// A value compared as a number: bound as one, or no match when it is none.
bool comeNumero(const std::string& testo, storage::Value& numero) {
    return storage::parseNumber(testo, numero);
}

// A customer code as the storage rule compares codes: trailing blanks
// dropped, the ASCII letters folded as the NOCASE columns do.
std::string chiaveSenzaMaiuscole(std::string_view s) {
    std::string k(storage::codeValue(s).rawText());
    for (char& c : k)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return k;
}

storage::Statement& preparato(storage::Statement& st, ConnessioneLettura& c, std::string_view sql) {
    if (!st.valid())
        st = c.db().prepare(sql);
    st.reset();
    return st;
}

}  // namespace

ConnessioneLettura::ConnessioneLettura() = default;
ConnessioneLettura::~ConnessioneLettura() {
    chiudi();
}
ConnessioneLettura::ConnessioneLettura(ConnessioneLettura&&) noexcept = default;
ConnessioneLettura& ConnessioneLettura::operator=(ConnessioneLettura&&) noexcept = default;

void ConnessioneLettura::apri(const std::filesystem::path& file) {
    chiudi();
    errore_.reset();
    try {
        auto db = storage::Database::open(file, storage::OpenOptions{.exclusive = false, .readOnly = true});
        // The export reads each file through once: mapping it spares a
        // copy of every page. Safe here because the read transaction that
        // follows keeps every writer from changing or shortening the file
        // until the export has finished with it.
        db->execute("PRAGMA mmap_size = 1073741824");
        auto lettura = std::make_unique<storage::Transaction>(*db);
        // The first read fixes the state every section will see.
        db->openQuery("SELECT count(*) FROM sqlite_schema").close();
        db_ = std::move(db);
        lettura_ = std::move(lettura);
    } catch (const Error& e) {
        errore_ = e;
    } catch (const std::exception& e) {
        errore_ = Error(errnum::GenericDbError, e.what());
    }
}

void ConnessioneLettura::chiudi() {
    lettura_.reset();  // a read transaction has nothing to keep
    if (db_)
        db_->close();
    db_.reset();
}

storage::Database& ConnessioneLettura::db() const {
    if (!db_)
        throw errore_ ? *errore_ : Error(errnum::ObjectInvalid, "The database is not open");
    return *db_;
}

const std::string kDescrizioneArea = "SELECT AreeDiVendita.descr_raggr FROM AreeDiVendita WHERE " +
                                     storage::codeEquals("AreeDiVendita.Codice", 1);

std::string SorgentiMobile::LeggiDescrizioneArea(const std::string& codice) {
    if (auto it = descrizioniArea_.find(codice); it != descrizioniArea_.end())
        return it->second;
    std::string descrizione;
    senzaErrori(terminale, erroreRicerche_, [&] {
        auto& st = preparato(descrizioneArea_, terminale, kDescrizioneArea);
        st.bind(1, storage::codeValue(codice));
        if (st.step())
            descrizione = testoCampo(st.column(0));
        st.reset();
    });
    descrizioniArea_.emplace(codice, descrizione);
    return descrizione;
}

std::string SorgentiMobile::LeggiCodiceListino(std::string_view raggr, std::string_view divisa) {
    // The first part's length in front keeps every pair of parts apart.
    chiaveListino_.assign(std::to_string(raggr.size())).append(1, ':').append(raggr).append(divisa);
    if (auto it = codiciListino_.find(chiaveListino_); it != codiciListino_.end())
        return it->second;
    std::string codice;
    senzaErrori(terminale, erroreRicerche_, [&] {
        static const std::string sql = "SELECT DISTINCT AreeDiVendita.Codice FROM AreeDiVendita WHERE " +
                                       storage::codeEquals("AreeDiVendita.Raggr", 1) + " AND " +
                                       storage::codeEquals("AreeDiVendita.Divisa", 2);
        auto& st = preparato(codiceListino_, terminale, sql);
        st.bind(1, storage::codeValue(raggr));
        st.bind(2, storage::codeValue(divisa));
        if (st.step()) {
            const std::string primo = testoCampo(st.column(0));
            // A group and currency served by two price lists name none.
            if (!st.step())
                codice = primo;
        }
        st.reset();
    });
    codiciListino_.emplace(chiaveListino_, codice);
    return codice;
}

bool SorgentiMobile::LeggiCodiceArea(const std::string& codice) {
    if (auto it = codiciArea_.find(codice); it != codiciArea_.end())
        return it->second;
    bool trovato = false;
    senzaErrori(terminale, erroreRicerche_, [&] {
        // No index leads with the code: the rows are scanned until one
        // matches, and the range form costs a scan least.
        static const std::string sql = "SELECT Prezzi.CodiceArea FROM Prezzi WHERE " +
                                       storage::codeEquals("Prezzi.CodiceArea", 1) + " LIMIT 1";
        auto& st = preparato(codiceArea_, terminale, sql);
        st.bind(1, storage::codeValue(codice));
        if (st.step())
            trovato = core::Format(testoCampo(st.column(0)), "000") == codice;
        st.reset();
    });
    codiciArea_.emplace(codice, trovato);
    return trovato;
}

const std::string& SorgentiMobile::LeggiCodiceArticolo(const std::string& serial) {
    if (auto it = codiciArticolo_.find(serial); it != codiciArticolo_.end())
        return it->second;
    std::string codice;
    senzaErrori(azienda, erroreRicerche_, [&] {
        storage::Value numero;
        if (!comeNumero(serial, numero))
            return;
        auto& st = preparato(codiceArticolo_, azienda,
                             "SELECT articoli.articolo AS Codice FROM articoli WHERE articoli.serial = ?");
        st.bind(1, numero);
        if (st.step())
            codice = testoCampo(st.column(0));
        st.reset();
    });
    return codiciArticolo_.emplace(serial, codice).first->second;
}

const std::string& SorgentiMobile::LeggiCodiceArticolo(const storage::Value& serial) {
    if (serial.type() != storage::Value::Type::Integer)
        return LeggiCodiceArticolo(testoCampo(serial));
    if (auto it = codiciArticoloNumerici_.find(serial.rawInt()); it != codiciArticoloNumerici_.end())
        return it->second;
    return codiciArticoloNumerici_.emplace(serial.rawInt(), LeggiCodiceArticolo(testoCampo(serial)))
        .first->second;
}

void SorgentiMobile::LeggiPrezzoBase(const std::string& codiceAzienda, const std::string& serial,
                                     const std::string& codiceListino, std::string& varComm,
                                     double& prezzoBase) {
    varComm.clear();
    try {
        storage::Value numero;
        if (!comeNumero(serial, numero))
            return;
        static const std::string sql =
            "SELECT Prezzi.CodiceArea AS Codice, Prezzi.Serial, Prezzi.TipoColore AS TC, "
            "Prezzi.CodiceCosto AS CC, Prezzi.Prezzo FROM Prezzi "
            "WHERE " +
            storage::codeEquals("Prezzi.CodiceArea", 1, kLarghezzaCodiceArea) +
            " AND Prezzi.Serial = ?2 AND Prezzi.Azienda = ?3";
        auto& st = preparato(prezzoBase_, terminale, sql);
        st.bind(1, storage::codeValue(codiceListino));
        st.bind(2, numero);
        st.bind(3, storage::Value(codiceAzienda));
        std::string tipoColore, codiceCosto;
        while (st.step()) {
            const std::string tc = testoCampo(st.column(2));
            if (tc != "m") {
                tipoColore = tc;
                codiceCosto = testoCampo(st.column(3));
            }
            // Here an empty part stays empty.
            varComm = parteVarComm(tipoColore) + parteVarComm(codiceCosto);
            if (maggioreDiBlank(varComm)) {
                prezzoBase = LeggiNumeroPrezzo(testoCampo(st.column(4)));
                break;
            }
        }
        st.reset();
        if (!maggioreDiBlank(varComm))
            varComm.clear();
    } catch (const std::exception& e) {
        varComm.clear();
        prezzoBase_.reset();
        notaErrore(terminale, erroreRicerche_, e);
    }
}

storage::Statement& SorgentiMobile::coloriArticolo(const std::string& articolo) {
    static const std::string sql = "SELECT Trim(colori.colore) AS Colore, colori.tipo_colore AS TC, "
                                   "colori.codi_costo AS CC, colori.des_colore AS Descrizione "
                                   "FROM colori WHERE " +
                                   storage::codeEquals("colori.articolo", 1);
    auto& st = preparato(colori_, azienda, sql);
    st.bind(1, storage::codeValue(articolo));
    return st;
}

void SorgentiMobile::caricaDestinazioni() {
    destinazioni_.emplace();
    auto rs = azienda.db().openQuery(
        "SELECT Destinazioni.Cliente, Destinazioni.Destinazione, Destinazioni.RagioneSociale, "
        "Destinazioni.Indirizzo, Destinazioni.Cap, Destinazioni.Provincia, Destinazioni.Localita, "
        "Destinazioni.Nazione FROM Destinazioni");
    for (; !rs.eof(); rs.moveNext()) {
        const auto& cliente = rs.field(0);
        if (cliente.isNull())
            continue;  // matches no customer
        RigaDestinazione r;
        r.Destinazione.assign(rs.field(1));
        r.RagioneSociale.assign(rs.field(2));
        r.Indirizzo.assign(rs.field(3));
        r.Cap.assign(rs.field(4));
        r.Provincia.assign(rs.field(5));
        r.Localita.assign(rs.field(6));
        r.Nazione.assign(rs.field(7));
        (*destinazioni_)[chiaveSenzaMaiuscole(testoGrezzo(cliente))].push_back(std::move(r));
    }
}

const std::vector<RigaDestinazione>& SorgentiMobile::destinazioni(const std::string& cliente) {
    static const std::vector<RigaDestinazione> nessuna;
    if (!destinazioni_) {
        try {
            caricaDestinazioni();
        } catch (...) {
            destinazioni_.reset();
            throw;
        }
    }
    const auto it = destinazioni_->find(chiaveSenzaMaiuscole(cliente));
    return it == destinazioni_->end() ? nessuna : it->second;
}

const std::string& SorgentiMobile::varComm(std::string_view tipoColore, std::string_view codiceCosto) {
    for (const auto& n : varComm_)
        if (n.tipoColore == tipoColore && n.codiceCosto == codiceCosto)
            return n.codice;
    varComm_.push_back(
        {std::string(tipoColore), std::string(codiceCosto), CodiceVarComm(tipoColore, codiceCosto)});
    return varComm_.back().codice;
}

void SorgentiMobile::chiudi() {
    // Statements go before their connections.
    descrizioneArea_ = {};
    codiceListino_ = {};
    codiceArea_ = {};
    codiceArticolo_ = {};
    prezzoBase_ = {};
    colori_ = {};
    azienda.chiudi();
    terminale.chiudi();
    configurazione.chiudi();
}

}  // namespace kaldu::mobile
