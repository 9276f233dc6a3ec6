// The customer search over one company database or over every company of
// the active event.
//
// The statement text is made only of fixed fragments chosen by flags; the
// company name and code and every criterion travel as bound values. Each
// company database is read on its own read-only connection, its rows in the
// order of their names folded for case and accents, and the rows of all
// companies are merged in that order as they are read.
#include "model/CSearchClient.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/UiServices.h"
#include "storage/Database.h"

#include <algorithm>

namespace kaldu::model {

using storage::Value;

// ------------------------------------------------------------ name order

namespace {

// The base letter, in small letters, of the accented letters of the
// Windows ANSI code page (U+00C0..U+00FF); 0 for the two signs of the block.
constexpr const char* kBaseLatina[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c",     "e", "e", "e", "e", "i", "i", "i",  "i",   // C0..CF
    "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",  // D0..DF
    "a", "a", "a", "a", "a", "a", "ae", "c",     "e", "e", "e", "e", "i", "i", "i",  "i",   // E0..EF
    "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", "th", "y",   // F0..FF
};

// The other letters of the code page: Š š Œ œ Ž ž Ÿ.
const char* baseLatinaEstesa(char32_t c) {
    switch (c) {
    case 0x160:
    case 0x161:
        return "s";
    case 0x152:
    case 0x153:
        return "oe";
    case 0x17D:
    case 0x17E:
        return "z";
    case 0x178:
        return "y";
    default:
        return nullptr;
    }
}

// Folds `nome` into `out`, reusing its capacity: the merge folds one name
// per row it reads, never one per comparison.
void piegaNome(std::string_view nome, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < nome.size();) {
        const auto b = static_cast<unsigned char>(nome[i]);
        if (b < 0x80) {
            out += (b >= 'A' && b <= 'Z') ? char(b - 'A' + 'a') : char(b);
            ++i;
            continue;
        }
        const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t c = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : n == 4 ? (b & 0x07) : b;
        for (std::size_t k = 1; k < n && i + k < nome.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(nome[i + k]) & 0x3F);
        const char* base = c >= 0xC0 && c <= 0xFF ? kBaseLatina[c - 0xC0] : baseLatinaEstesa(c);
        if (base)
            out += base;
        else
            out.append(nome.substr(i, n));
        i += n;
    }
}

}  // namespace

std::string ChiaveNome(std::string_view nome) {
    std::string out;
    piegaNome(nome, out);
    return out;
}

// ------------------------------------------------------------ merged rows

UnioneOrdinata::UnioneOrdinata(std::vector<storage::Recordset> insiemi, std::string_view colonnaNome)
    : insiemi_(std::move(insiemi)) {
    if (insiemi_.empty())
        throw Error(errnum::InvalidProcedureCall, "A search result needs at least one row set");
    colonnaNome_ = insiemi_.front().fieldIndex(colonnaNome);
    testa_.reserve(insiemi_.size());
    for (std::size_t i = 0; i < insiemi_.size(); ++i)
        accoda(i);
}

// True when `a` comes after `b`: a missing name first, then the folded
// names, and equal names in the order of the sets (of the companies).
bool UnioneOrdinata::dopo(const Testa& a, const Testa& b) {
    if (a.nullo != b.nullo)
        return !a.nullo;
    if (const int c = a.chiave.compare(b.chiave); c != 0)
        return c > 0;
    return a.insieme > b.insieme;
}

// Puts a set that stands on a row into the heap, under its folded name.
void UnioneOrdinata::accoda(std::size_t insieme) {
    const auto& rs = insiemi_[insieme];
    if (rs.eof())
        return;
    Testa t;
    t.insieme = insieme;
    const storage::Value& nome = rs.field(colonnaNome_);
    t.nullo = nome.isNull();
    // A single set is already in order: there is nothing to compare.
    if (!t.nullo && insiemi_.size() > 1)
        piegaNome(nome.isText() ? std::string_view(nome.rawText()) : std::string_view(nome.toText()),
                  t.chiave);
    testa_.push_back(std::move(t));
    std::push_heap(testa_.begin(), testa_.end(), dopo);
}

void UnioneOrdinata::moveNext() {
    if (eof())
        throw Error(errnum::NoCurrentRecord, "No current record");
    std::pop_heap(testa_.begin(), testa_.end(), dopo);
    const std::size_t insieme = testa_.back().insieme;
    testa_.pop_back();
    insiemi_[insieme].moveNext();
    accoda(insieme);
}

void UnioneOrdinata::close() {
    testa_.clear();
    for (auto& rs : insiemi_)
        rs.close();
}

int UnioneOrdinata::fieldCount() const noexcept {
    return insiemi_.front().fieldCount();
}

const std::string& UnioneOrdinata::fieldName(int i) const {
    return insiemi_.front().fieldName(i);
}

int UnioneOrdinata::fieldIndex(std::string_view name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (platform::equalsNoCase(fieldName(i), name))
            return i;
    throw Error(errnum::NoSuchField, "Item not found in this collection: field '" + std::string(name) + "'");
}

const storage::Value& UnioneOrdinata::field(int i) const {
    fieldName(i);
    if (eof())
        throw Error(errnum::NoCurrentRecord, "No current record");
    return insiemi_[testa_.front().insieme].field(i);
}

// ---------------------------------------------------------------- search

namespace {

constexpr const char* kMancaDatabase = "Property DataBaseName ????";
constexpr const char* kMancaCriterio = "Indicare Almeno un parametro di ricerca!!";

// The busy pointer for the length of a search, put back however it ends.
class PuntatoreOccupato {
public:
    PuntatoreOccupato() { platform::uiServices().setPointer(platform::POINTER_HOURGLASS); }
    ~PuntatoreOccupato() { platform::uiServices().setPointer(platform::POINTER_DEFAULT); }
};

// Which of the fixed column forms the query takes.
struct Forma {
    bool clientiPerLinea = false;  // "_" is line and activity
    bool belcris = false;          // the name carries the bank's second line
    bool torvendi = false;         // Fatturato in place of Classe
    bool conKeyrag = false;        // one-company search only
};

// The columns, then the company name and code as the first two parameters.
std::string elencoColonne(const Forma& f) {
    std::string s = "SELECT serial AS serial, cliente AS Codice, ";
    s += f.clientiPerLinea ? "cint || ' ' || Attivita AS \"_\", " : "Attivita AS \"_\", ";
    s += "trim(ragione_sociale1, ' ') || ' ' || trim(ragione_sociale2, ' ')";
    if (f.belcris)
        s += " || ' ' || trim(banca_app2, ' ')";
    s += " AS \"Ragione Sociale\", ";
    s += f.torvendi ? "fatturato_att AS Fatturato, " : "classe1 AS Classe, ";
    s += "Localita AS Citta, Nazione AS Nazione, "
         "indirizzo || char(13) || cap || ' ' || localita AS Indirizzo, "
         "? AS azienda, ? AS codiceazienda";
    if (f.conKeyrag)
        s += ", keyrag AS Keyrag";
    s += " FROM clienti WHERE ";
    return s;
}

// A criterion as a LIKE pattern: the user's "*" and "?" keep their meaning
// of any text and any one character; "%", "_" and the escape itself are
// taken literally.
std::string motivo(std::string_view valore) {
    std::string out;
    for (char c : valore) {
        if (c == '*')
            out += '%';
        else if (c == '?')
            out += '_';
        else if (c == '%' || c == '_' || c == '\\')
            (out += '\\') += c;
        else
            out += c;
    }
    return out;
}

struct Condizioni {
    std::string testo;
    std::vector<Value> valori;
};

Condizioni condizioni(const CSearchClient& s) {
    Condizioni c;
    auto aggiungi = [&c](const std::string& condizione) {
        if (!c.testo.empty())
            c.testo += " AND ";
        c.testo += condizione;
    };
    const char* like = " LIKE ? ESCAPE '\\'";
    if (!s.mastro.empty()) {
        aggiungi("mastro = ? COLLATE NOCASE");
        c.valori.emplace_back(s.mastro);
    } else if (!core::Trim(s.SqlFilter).empty()) {
        aggiungi("(" + s.SqlFilter + ")");  // the caller's own condition, on a read-only connection
    }
    if (!s.SotConto.empty()) {
        aggiungi(std::string("cliente") + like);
        c.valori.emplace_back("%" + motivo(s.SotConto) + "%");
    }
    if (!s.Keyrag.empty()) {
        aggiungi(std::string("keyrag") + like);
        c.valori.emplace_back("%" + motivo(s.Keyrag) + "%");
    }
    if (!s.RagioneSociale.empty()) {
        // Names are compared in capitals of the ANSI code page, so that an
        // accented letter matches its capital as it always has; SQLite's
        // LIKE folds plain ASCII letters only.
        aggiungi(std::string("kaldu_ucase(ifnull(ragione_sociale1, '') || ifnull(ragione_sociale2, ''))") +
                 like);
        c.valori.emplace_back(core::UCase((s.Initial ? "" : "%") + motivo(s.RagioneSociale) + "%"));
    }
    if (!s.Linea.empty()) {
        aggiungi("cint = ? COLLATE NOCASE");
        c.valori.emplace_back(s.Linea);
    }
    if (!s.codiceIPOD.empty()) {
        aggiungi("CodiceIPOD = ? COLLATE NOCASE");
        c.valori.emplace_back(s.codiceIPOD);
    }
    return c;
}

// The functions the search's statements call, registered once for every
// connection: kaldu_ucase(text) is VB's UCase, for the name criterion;
// kaldu_piega(text) is the order key of a name (ChiaveNome), so that the
// engine orders each company's rows as the merge compares them.
void registraFunzioni() {
    static const bool registrate = [] {
        storage::registerTextFunction("kaldu_ucase", [](std::string_view t) { return core::UCase(t); });
        storage::registerTextFunction("kaldu_piega", [](std::string_view t) { return ChiaveNome(t); });
        return true;
    }();
    (void)registrate;
}

// A database on a read-only connection of its own.
std::shared_ptr<storage::Database> apri(const std::string& percorso) {
    registraFunzioni();
    return storage::Database::open(platform::resolvePath(percorso), {.exclusive = false, .readOnly = true});
}

std::vector<Value> conAzienda(const std::string& nome, const std::string& codice, const Condizioni& c) {
    std::vector<Value> valori{Value(nome), Value(codice)};
    valori.insert(valori.end(), c.valori.begin(), c.valori.end());
    return valori;
}

// A company's name as the result shows it: trimmed, a single quote turned
// into a blank.
std::string nomeInElenco(const std::string& ragioneSociale) {
    std::string s = core::Trim(ragioneSociale);
    std::replace(s.begin(), s.end(), '\'', ' ');
    return s;
}

bool iniziaCon(const std::string& nome, std::size_t n, std::string_view testo) {
    return core::UCase(core::Left(nome, n)) == testo;
}

std::shared_ptr<Azienda> aziendaSelezionata() {
    const auto aziende = Applicazione().Aziende();
    return aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr;
}

bool clientiPerLinea() {
    const auto m = Applicazione().Manifestazione();
    return m && m->ClientiDiversiPerLinea;
}

bool torvendi() {
    const auto a = aziendaSelezionata();
    return a && iniziaCon(a->RagioneSociale, 20, "MANIFATTURE TORVENDI");
}

}  // namespace

bool CSearchClient::SEARCH() {
    keepError(std::nullopt);
    if (core::Trim(DatabaseName).empty()) {
        platform::showMessageBox(kMancaDatabase, core::kTitoloApplicazione, platform::MB_SYSTEMMODAL);
        keepError(Error(errnum::InvalidProcedureCall, kMancaDatabase));
        return false;
    }
    mastro = core::Trim(mastro);
    SotConto = core::Trim(SotConto);
    Keyrag = core::Trim(Keyrag);
    Linea = core::Trim(Linea);
    RagioneSociale = core::Trim(RagioneSociale);
    if (mastro.empty() && SotConto.empty() && Keyrag.empty() && Linea.empty() && RagioneSociale.empty() &&
        codiceIPOD.empty()) {
        if (!core::G().ModalitaSilenziosa)
            platform::showMessageBox(kMancaCriterio, core::kTitoloApplicazione, platform::MB_SYSTEMMODAL);
        keepError(Error(errnum::InvalidProcedureCall, kMancaCriterio));
        return false;
    }
    if (TutteAziende)
        return CostruisciSql();

    PuntatoreOccupato occupato;
    // The previous search's rows and database go first.
    SearchResult.reset();
    DatabaseRicerca.reset();
    auto errore = core::LeaveOnError([&] {
        const auto azienda = aziendaSelezionata();
        if (!azienda)
            throw Error(errnum::InvalidProcedureCall, "The company \"" + core::G().AziendaSelezionata +
                                                          "\" is not in the list of companies");
        const auto aziende = Applicazione().Aziende();
        Forma f;
        f.clientiPerLinea = clientiPerLinea();
        f.belcris = iniziaCon(aziende->Item(1)->RagioneSociale, 7, "BELCRIS");
        f.torvendi = iniziaCon(azienda->RagioneSociale, 20, "MANIFATTURE TORVENDI");
        f.conKeyrag = true;
        const Condizioni c = condizioni(*this);
        // The two name columns joined, folded for case and accents, as the
        // engine orders them; the merge of one set keeps that order.
        const std::string sql =
            elencoColonne(f) + c.testo +
            " ORDER BY kaldu_piega(ifnull(ragione_sociale1, '') || ifnull(ragione_sociale2, ''))";
        AttendiDatabaseLibero("Ricerca clienti", [&] {
            auto db = apri(DatabaseName);
            DatabaseRicerca = db;
            std::vector<storage::Recordset> insiemi;
            insiemi.push_back(db->openQuery(
                sql, conAzienda(nomeInElenco(azienda->RagioneSociale), core::G().AziendaSelezionata, c)));
            SearchResult = std::make_shared<UnioneOrdinata>(std::move(insiemi), "Ragione Sociale");
        });
    });
    keepError(errore);
    return SearchResult && !SearchResult->eof();
}

bool CSearchClient::CostruisciSql() {
    PuntatoreOccupato occupato;
    SearchResult.reset();
    DatabaseRicerca.reset();
    auto errore = core::LeaveOnError([&] {
        // The database the search runs through: a name that opens none
        // fails the search, whatever the company databases hold.
        AttendiDatabaseLibero("Ricerca clienti", [&] { DatabaseRicerca = apri(DatabaseName); });
        const auto manifestazione = Applicazione().Manifestazione();
        if (!manifestazione)
            throw Error(errnum::InvalidProcedureCall, "There is no active fair event");
        // The event's companies, once each, in the order they first take part.
        std::vector<std::string> codici;
        for (const auto& p : *manifestazione->AziendeManifestazione()) {
            const std::string codice = core::Trim(p->codice);
            if (std::find(codici.begin(), codici.end(), codice) == codici.end())
                codici.push_back(codice);
        }
        if (codici.empty())
            throw Error(errnum::InvalidProcedureCall,
                        "No company takes part in the event " + std::to_string(manifestazione->codice));

        Forma f;
        f.clientiPerLinea = manifestazione->ClientiDiversiPerLinea;
        f.torvendi = torvendi();
        const Condizioni c = condizioni(*this);
        // Each company's rows in the order of their shown name folded for
        // case and accents; the sets are merged in that order as they are
        // read, so no company's rows are held or sorted here.
        const std::string sql = elencoColonne(f) + c.testo + " ORDER BY kaldu_piega(\"Ragione Sociale\")";
        const auto aziende = Applicazione().Aziende();
        std::vector<storage::Recordset> insiemi;
        insiemi.reserve(codici.size());
        for (const auto& codice : codici) {
            const auto azienda = aziende ? aziende->Item(codice) : nullptr;
            if (!azienda)
                throw Error(errnum::InvalidProcedureCall,
                            "The company \"" + codice + "\" of the event is not in the list of companies");
            // A company whose rebuild was interrupted has its database in
            // the backup: the search says where, rather than that no file is.
            RifiutaSeRicostruzioneInterrotta(codice);
            AttendiDatabaseLibero("Ricerca clienti", [&] {
                auto db = apri(platform::joinWindowsPath(azienda->GetPath(), "vorsep.mdb"));
                insiemi.push_back(
                    db->openQuery(sql, conAzienda(nomeInElenco(azienda->RagioneSociale), codice, c)));
            });
        }
        SearchResult = std::make_shared<UnioneOrdinata>(std::move(insiemi), "Ragione Sociale");
    });
    keepError(errore);
    return SearchResult && !SearchResult->eof();
}

}  // namespace kaldu::model
