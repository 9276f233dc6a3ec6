// The customer search over one company database or over every company of
// the active event.
//
// The statement text is made only of fixed fragments chosen by flags; the
// company name and code and every criterion travel as bound values. Each
// company database is read on its own read-only connection and the rows of
// all companies are merged here in the order of their "Ragione Sociale".
#include "model/CSearchClient.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/UiServices.h"
#include "storage/Database.h"

#include <algorithm>

namespace kaldu::model {

using storage::Value;

// ------------------------------------------------------------ result set

SearchResultSet::SearchResultSet(std::vector<std::string> names, std::vector<std::vector<Value>> rows)
    : names_(std::move(names)), rows_(std::move(rows)) {}

void SearchResultSet::moveNext() {
    if (eof())
        throw Error(errnum::NoCurrentRecord, "No current record");
    ++pos_;
}

const std::string& SearchResultSet::fieldName(int i) const {
    if (i < 0 || i >= fieldCount())
        throw Error(errnum::NoSuchField, "Item not found in this collection: field " + std::to_string(i));
    return names_[std::size_t(i)];
}

int SearchResultSet::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (platform::equalsNoCase(names_[i], name))
            return int(i);
    throw Error(errnum::NoSuchField, "Item not found in this collection: field '" + std::string(name) + "'");
}

const Value& SearchResultSet::field(int i) const {
    fieldName(i);
    if (eof())
        throw Error(errnum::NoCurrentRecord, "No current record");
    return rows_[pos_][std::size_t(i)];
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

struct Righe {
    std::vector<std::string> nomi;
    std::vector<std::vector<Value>> righe;
};

// Runs the query on a read-only connection of its own and reads every row.
// kaldu_ucase(text) is VB's UCase, for the name criterion.
void leggi(const std::string& percorso, const std::string& sql, std::vector<Value> valori, Righe& out) {
    static const bool registrata = [] {
        storage::registerTextFunction("kaldu_ucase", [](std::string_view t) { return core::UCase(t); });
        return true;
    }();
    (void)registrata;
    auto db =
        storage::Database::open(platform::resolvePath(percorso), {.exclusive = false, .readOnly = true});
    auto rs = db->openQuery(sql, std::move(valori));
    out.nomi.clear();
    for (int i = 0; i < rs.fieldCount(); ++i)
        out.nomi.push_back(rs.fieldName(i));
    for (; !rs.eof(); rs.moveNext()) {
        std::vector<Value> riga(std::size_t(rs.fieldCount()));
        for (int i = 0; i < rs.fieldCount(); ++i)
            riga[std::size_t(i)] = rs.field(i);
        out.righe.push_back(std::move(riga));
    }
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
    SearchResult.reset();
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
        const std::string sql =
            elencoColonne(f) + c.testo +
            " ORDER BY ifnull(ragione_sociale1, '') || ifnull(ragione_sociale2, '') COLLATE NOCASE";
        Righe r;
        leggi(DatabaseName, sql,
              conAzienda(nomeInElenco(azienda->RagioneSociale), core::G().AziendaSelezionata, c), r);
        SearchResult = std::make_shared<SearchResultSet>(std::move(r.nomi), std::move(r.righe));
    });
    keepError(errore);
    return SearchResult && !SearchResult->eof();
}

bool CSearchClient::CostruisciSql() {
    PuntatoreOccupato occupato;
    SearchResult.reset();
    auto errore = core::LeaveOnError([&] {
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
        const std::string sql = elencoColonne(f) + c.testo + " ORDER BY \"Ragione Sociale\" COLLATE NOCASE";
        const auto aziende = Applicazione().Aziende();
        Righe tutte;
        for (const auto& codice : codici) {
            const auto azienda = aziende ? aziende->Item(codice) : nullptr;
            if (!azienda)
                throw Error(errnum::InvalidProcedureCall,
                            "The company \"" + codice + "\" of the event is not in the list of companies");
            leggi(platform::joinWindowsPath(azienda->GetPath(), "vorsep.mdb"), sql,
                  conAzienda(nomeInElenco(azienda->RagioneSociale), codice, c), tutte);
        }
        // One order over every company, as one query would give: by name
        // without regard to case, a missing name first; equal names keep
        // the order of the companies.
        const int colonna = int(std::find_if(tutte.nomi.begin(), tutte.nomi.end(),
                                             [](const std::string& n) { return n == "Ragione Sociale"; }) -
                                tutte.nomi.begin());
        auto chiave = [colonna](const std::vector<Value>& r) {
            const Value& v = r[std::size_t(colonna)];
            return std::make_pair(!v.isNull(), v.isNull() ? std::string() : platform::asciiLower(v.textOr()));
        };
        std::stable_sort(tutte.righe.begin(), tutte.righe.end(),
                         [&](const auto& a, const auto& b) { return chiave(a) < chiave(b); });
        SearchResult = std::make_shared<SearchResultSet>(std::move(tutte.nomi), std::move(tutte.righe));
    });
    keepError(errore);
    return SearchResult && !SearchResult->eof();
}

}  // namespace kaldu::model
