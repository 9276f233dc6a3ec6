// The terminal database refilled from the company databases of the active
// event (PreparaTerminalMdb).
//
// SQLite attaches at most ten files at a time and cannot detach a file read
// inside an open transaction. The first nine companies are attached under
// aliases of our own (file names bound) inside the one transaction; any
// further company is read before it, attached on its own, into tables of
// the connection's temporary database. The transaction empties the kept
// tables, makes them anew from the template's definitions, copies each
// company's rows with every value bound and its collections as generated
// placeholders (the price rows with their sales-area codes), makes the
// minimums, writes one parameters row per company and builds the indexes.
// Another station sees the old content or the new, never a half-filled
// database, whatever the number of companies.
//
// A company database that cannot be read, or an import of a company of
// the event that is marked under way, ends the preparation without its
// commit: the terminal database keeps the last preparation, whole. A step
// that fails on what a readable company database holds (a row a table
// cannot take, a table it lacks) is skipped and reported.
//
// The reading of the waiting companies and the transaction, up to its
// commit, are one unit. Another process's hold on a file the unit touches
// (a reader of the terminal database keeps the commit off, a writer of a
// company database keeps its rows off) ends the attempt: it is undone
// whole (rolled back, the companies detached, the waiting tables dropped)
// and run again after a pause, for as long as the wait for a held database
// lasts (model/AttesaDatabase.h).
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "data/Schemas.h"
#include "model/AttesaDatabase.h"
#include "model/LavoriInterrotti.h"
#include "model/ParametriGenerali.h"
#include "platform/Error.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/ParametriTerminale.h"
#include "terminal/Terminale.h"

#include <optional>

namespace kaldu::terminal {

namespace {

// The tables the preparation fills. Each is made anew from the template's
// definition, filled, and only then given its indexes: building an index
// over the filled table is much cheaper than keeping it up row by row.
constexpr const char* kTabelle[] = {
    "Parametri", "Articoli", "ColoriAlfanumerici", "Prezzi", "Colori", "CodiciCosto", "Minimi", "Taglie"};

// The statements of the template that make `tabella` (indici false) or its
// indexes (indici true).
std::vector<std::string> Definizione(const std::string& tabella, bool indici) {
    const std::string schema = data::schemaSql("terminal");
    const std::string inizio = indici ? "CREATE INDEX \"" + tabella + "_" : "CREATE TABLE " + tabella + " (";
    std::vector<std::string> out;
    for (std::size_t p = schema.find(inizio); p != std::string::npos; p = schema.find(inizio, p + 1)) {
        const std::size_t fine = schema.find(';', p);
        out.push_back(schema.substr(p, fine - p));
    }
    if (!indici && out.size() != 1)
        throw Error(errnum::NoSuchTable, "the terminal template does not define " + tabella);
    return out;
}

std::string Taglie(const char* prefisso) {
    std::string s;
    for (int i = 1; i <= 15; ++i)
        s += std::string(", ") + prefisso + "Taglia" + std::to_string(i);
    return s;
}

// SQLite attaches at most ten files, and a file read inside a transaction
// stays attached until its end. The first companies are attached inside
// the transaction and copied straight into the terminal tables; the others
// are read before it, one attached at a time, into tables of the
// connection's temporary database ("carico_" and the table's name), which
// the transaction then moves in.
constexpr std::size_t kDirette = 9;

// What each company gives to each table: the columns and the SELECT over
// the company database attached as `fonte` (?1 the company code, ?2... its
// collections). The price rows keep their header's code, which a sales
// area may replace (SpostaPrezzi); "Aree" gathers the combinations of
// company, collection, grouping, currency and unit that a sales area may
// code, each once (the price rows' key index gives them in order).
struct Copia {
    const char* tabella;
    std::string colonne;
    std::string select;
    bool conCollezioni;
};

std::vector<Copia> Copie(const std::string& fonte, bool descrizione, std::size_t collezioni) {
    const std::string campo = descrizione ? "a.descrizione" : "a.articolo";
    const std::string f = fonte + ".";
    return {
        {"Aree", "Azienda, Collezione, Raggr, Divisa, Um",
         "SELECT DISTINCT ?1, cod_list, raggr, divisa, um FROM " + f + "articoli_in_listino", false},
        // One row per distinct article of the price rows of the company's
        // event collections.
        {"Articoli", "Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia",
         "SELECT DISTINCT ?1, a.serial, " + campo + ", a.raggr_fisc, a.magazzino, a.CodiceTaglia FROM " + f +
             "articoli a WHERE a.serial IN (SELECT l.serial FROM " + f + "articoli_in_listino l WHERE " +
             storage::codeIn("l.cod_list", 2, collezioni, kLarghezzaCollezione) + ")",
         true},
        {"ColoriAlfanumerici", "Azienda, Serial, Descrizione",
         "SELECT ?1, Serial, Colore FROM " + f + "ColoriAlfanumerici", false},
        {"Prezzi",
         "Azienda, cod_list, serial, tipo_colore, codi_costo, prezzo, raggr, divisa, um, des_costo, codice",
         "SELECT ?1, cod_list, serial, tipo_colore, codi_costo, prezzo, raggr, divisa, um, des_costo, codice "
         "FROM " +
             f + "articoli_in_listino",
         false},
        {"Taglie", "Azienda, Codice" + Taglie(""), "SELECT ?1, Codice" + Taglie("") + " FROM " + f + "Taglie",
         false},
        {"Colori", "Azienda, serial, Colore, tc, cc",
         "SELECT ?1, a.serial, trim(c.colore, ' '), c.tipo_colore, c.codi_costo FROM " + f +
             "articoli a JOIN " + f + "colori c ON " + storage::codeEqualsColumn("c.articolo", "a.articolo"),
         false},
        {"CodiciCosto", "Azienda, codice, Descrizione",
         "SELECT ?1, codice, trim(Costo_ita, ' ') FROM " + f + "CodiciCosto", false},
    };
}

// Whether an error says that a company's file itself cannot be read (not
// there, not a database, no access, damaged), as opposed to a row or a
// table of it that a copy could not take.
bool FileNonLeggibile(int numero) {
    switch (numero) {
    case errnum::CannotFindFile:
    case errnum::FileNotFound:
    case errnum::PathNotFound:
    case errnum::CannotOpenFile:
    case errnum::NotADatabase:
    case errnum::PermissionDenied:
    case errnum::PathFileAccess:
    case errnum::GenericDbError:
        return true;
    default:
        return false;
    }
}

// A step of one company that failed is skipped and reported. Two failures
// end the attempt instead: a file another process holds (the attempt is
// then run again whole), and a company database that cannot be read (the
// attempt is undone and the terminal database keeps its last preparation,
// since a database without that company's rows would pass for a whole one).
void Salta(const core::SkipOnError& err, const AziendaEvento& azienda, const std::string& cosa,
           Esito& esito) {
    if (errnum::isHeldByAnother(err.number()))
        throw *err.error();
    const std::string motivo = "company " + azienda.codice + ": " + cosa + ": " + err.description();
    if (FileNonLeggibile(err.number()))
        throw Error(err.number(), motivo);
    esito.errore(motivo);
}

// Runs one copy statement of one company; a failing statement leaves
// nothing of its own behind.
void Copia1(storage::Database& db, const AziendaEvento& azienda, const char* tabella, const std::string& sql,
            const std::vector<storage::Value>& valori, Esito& esito) {
    storage::Transaction passo(db);
    core::SkipOnError err;
    if (err.step([&] { db.execute(sql, valori); })) {
        passo.commit();
        return;
    }
    Salta(err, azienda, std::string(tabella) + " not copied", esito);
}

std::vector<storage::Value> Valori(const AziendaEvento& azienda, bool conCollezioni) {
    std::vector<storage::Value> v{storage::Value(azienda.codice)};
    if (conCollezioni)
        for (const auto& c : azienda.collezioni)
            v.push_back(storage::codeValue(c));
    return v;
}

// Attaches a company database as `alias`. A company database that cannot
// be attached cannot be read at all: the attempt ends (kaldu::Error).
void Attacca(storage::Database& db, const AziendaEvento& azienda, const std::string& alias) {
    core::SkipOnError err;
    if (err.step([&] { db.attach(DatabaseAzienda(azienda.codice), alias); }))
        return;
    if (errnum::isHeldByAnother(err.number()))
        throw *err.error();
    throw Error(err.number(), "company " + azienda.codice + ": database not read: " + err.description());
}

// Refuses the attempt while an import of a company of the event is marked
// under way: a company part new, part old would reach the terminal whole.
void NessunaImportazioneInCorso(const std::vector<AziendaEvento>& aziende) {
    for (const auto& a : aziende)
        if (const auto interrotta = model::DescriviLavoriInterrotti(a.codice); !interrotta.empty())
            throw Error(errnum::ObjectInvalid, interrotta);
}

// Detaches the company databases it names when it goes, after the
// transaction they were read in has ended.
class Attaccate {
public:
    explicit Attaccate(storage::Database& db) : db_(db) {}
    ~Attaccate() {
        for (const auto& a : alias_) {
            core::SkipOnError err;
            err.step([&] { db_.detach(a); });
        }
    }
    Attaccate(const Attaccate&) = delete;
    Attaccate& operator=(const Attaccate&) = delete;
    void aggiungi(std::string alias) { alias_.push_back(std::move(alias)); }

private:
    storage::Database& db_;
    std::vector<std::string> alias_;
};

// The rows of a company read before the transaction into the waiting tables.
void MettiInAttesa(storage::Database& db, const AziendaEvento& azienda, bool descrizione, Esito& esito) {
    Attacca(db, azienda, "azienda");
    Attaccate attaccata(db);
    attaccata.aggiungi("azienda");
    for (const auto& c : Copie("azienda", descrizione, azienda.collezioni.size()))
        Copia1(db, azienda, c.tabella,
               std::string("INSERT INTO temp.carico_") + c.tabella + " (" + c.colonne + ") " + c.select,
               Valori(azienda, c.conCollezioni), esito);
}

// Drops the waiting tables; quiet, as it also runs on the way out of a
// failed attempt.
void TogliAttesa(storage::Database& db) {
    std::vector<std::string> tabelle{"Codici"};
    for (const auto& c : Copie("azienda", false, 0))
        tabelle.emplace_back(c.tabella);
    for (const auto& t : tabelle) {
        core::SkipOnError err;
        err.step([&] { db.execute("DROP TABLE IF EXISTS temp.carico_" + t); });
    }
}

// The code of each combination of "carico_Aree" (the codes compared by the
// storage rule), looked up once: the price rows are many, their
// combinations few.
void CodiciDelleAree(storage::Database& db) {
    db.execute("CREATE TEMP TABLE carico_Codici AS SELECT l.Azienda, l.Collezione, l.Raggr, l.Divisa, l.Um, "
               "(SELECT a.Codice FROM main.AreeDiVendita a WHERE a.Azienda = l.Azienda AND " +
               storage::codeEqualsColumn("a.Collezione", "l.Collezione") + " AND " +
               storage::codeEqualsColumn("a.Raggr", "l.Raggr") + " AND " +
               storage::codeEqualsColumn("a.Divisa", "l.Divisa") + " AND " +
               storage::codeEqualsColumn("a.Um", "l.Um") + " LIMIT 1) AS Codice FROM temp.carico_Aree l");
    db.execute(
        "CREATE INDEX temp.carico_Codici_Chiave ON carico_Codici (Azienda, Collezione, Raggr, Divisa, Um)");
}

// The price rows of `righe` (a company's, or the waiting ones) into
// Prezzi: a row takes the code of the sales area of its company,
// collection, grouping, currency and unit; without one, characters 2 to 4
// of its header's code. The rows join "carico_Codici" on their own stored
// values.
std::string SpostaPrezzi(const std::string& righe, const std::string& azienda) {
    return "INSERT INTO main.Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, "
           "prezzo, "
           "Raggr, Divisa, Um, des_costo) SELECT " +
           azienda +
           ", coalesce(k.Codice, substr(l.codice, 2, 3)), l.cod_list, l.serial, l.tipo_colore, l.codi_costo, "
           "l.prezzo, l.raggr, l.divisa, l.um, l.des_costo FROM " +
           righe + " l CROSS JOIN temp.carico_Codici k ON k.Azienda IS " + azienda +
           " AND k.Collezione IS l.cod_list AND k.Raggr IS l.raggr AND k.Divisa IS l.divisa AND k.Um IS l.um "
           "ORDER BY l.rowid";
}

// One attempt of the unit that writes: the companies beyond those attached
// inside the transaction are read first, one at a time, then the one
// transaction fills the tables and commits. Whatever way it ends, the
// companies are detached and the waiting tables dropped, after the
// transaction has ended.
template <class Mostra>
void Riempi(storage::Database& db, const std::vector<AziendaEvento>& aziende,
            const std::vector<std::optional<ParametriTerminale>>& parametri,
            const std::vector<bool>& descrizioni, Esito& esito, const Mostra& mostra) {
    struct Pulizia {
        storage::Database& db;
        ~Pulizia() { TogliAttesa(db); }
    } pulizia{db};
    // The connection's temporary database keeps its default place (a
    // file, cached): in memory, SQLite also keeps every statement journal
    // there in 1 KiB pieces, and each copy below journals the pages of the
    // dropped tables it reuses: an allocation per piece.
    TogliAttesa(db);
    for (const auto& c : Copie("azienda", false, 0))
        db.execute(std::string("CREATE TEMP TABLE carico_") + c.tabella + " (" + c.colonne + ")");
    for (std::size_t i = kDirette; i < aziende.size(); ++i)
        MettiInAttesa(db, aziende[i], descrizioni[i], esito);

    Attaccate attaccate(db);
    storage::Transaction t(db);
    for (const char* tabella : kTabelle) {
        db.execute(std::string("DROP TABLE IF EXISTS main.") + tabella);
        db.execute(Definizione(tabella, false).front());
    }
    const std::size_t dirette = std::min(aziende.size(), kDirette);
    // The copies of each company attached, in the order of Copie().
    std::vector<std::string> alias(dirette);
    std::vector<std::vector<Copia>> copie(dirette);
    for (std::size_t i = 0; i < dirette; ++i) {
        alias[i] = "azienda" + std::to_string(i + 1);
        Attacca(db, aziende[i], alias[i]);
        attaccate.aggiungi(alias[i]);
        copie[i] = Copie(alias[i], descrizioni[i], aziende[i].collezioni.size());
        const Copia& aree = copie[i].front();
        Copia1(db, aziende[i], aree.tabella,
               "INSERT INTO temp.carico_Aree (" + aree.colonne + ") " + aree.select,
               Valori(aziende[i], false), esito);
    }
    CodiciDelleAree(db);
    // Table by table, the companies in their order: those attached, then
    // those waiting.
    const std::vector<Copia> tipi = Copie("azienda", false, 0);
    for (std::size_t k = 0; k < tipi.size(); ++k) {
        const std::string tabella = tipi[k].tabella;
        if (tabella == "Aree")
            continue;
        mostra("table " + tabella, k + 1, tipi.size());
        for (std::size_t i = 0; i < dirette; ++i) {
            if (copie[i].empty())
                continue;
            const Copia& c = copie[i][k];
            Copia1(db, aziende[i], c.tabella,
                   tabella == "Prezzi" ? SpostaPrezzi(alias[i] + ".articoli_in_listino", "?1")
                                       : "INSERT INTO main." + tabella + " (" + c.colonne + ") " + c.select,
                   Valori(aziende[i], c.conCollezioni), esito);
        }
        db.execute(tabella == "Prezzi"
                       ? SpostaPrezzi("temp.carico_Prezzi", "l.Azienda")
                       : "INSERT INTO main." + tabella + " (" + tipi[k].colonne + ") SELECT " +
                             tipi[k].colonne + " FROM temp.carico_" + tabella + " ORDER BY rowid");
    }

    db.execute("INSERT INTO Minimi (Azienda, Serial, CodiceCosto, des_costo) "
               "SELECT Azienda, Serial, CodiceCosto, des_costo FROM Prezzi "
               "GROUP BY Azienda, Serial, CodiceCosto, des_costo HAVING des_costo <> ''");

    auto ins =
        db.prepare("INSERT INTO Parametri (Azienda, DescrizioneAzienda, GestioneSerie, GestioneAccoppiati, "
                   "GestioneCC, GestioneSerieAlfa, SegnalazioneScelte, F1, F2, F3, GestioneCntArtCol, "
                   "Lingua, Filler, CR, LF) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '0', '0', ?8, ?9, ?10, ?11, ?12, ?13)");
    for (const auto& p : parametri) {
        if (!p)
            continue;
        ins.bindAll({p->azienda, p->descrizioneAzienda, p->gestioneSerie, p->gestioneAccoppiati,
                     p->gestioneCC, p->gestioneSerieAlfa, core::Format(double(p->segnalazioneScelte), "0000"),
                     p->f3, std::to_string(p->cntArticoloColore), std::to_string(p->lingua), p->filler, "\r",
                     "\n"});
        ins.execute();
    }
    for (const char* tabella : kTabelle)
        for (const auto& sql : Definizione(tabella, true))
            db.execute(sql);
    // An import that began while the companies were read: what was read
    // may be part of it.
    NessunaImportazioneInCorso(aziende);
    t.commit();
}

}  // namespace

Esito PreparaTerminalMdb() {
    return PreparaTerminalMdb(nullptr);
}

Esito PreparaTerminalMdb(ProgressoTerminale* progresso) {
    Esito esito;
    std::shared_ptr<storage::Database> db;
    try {
        // A terminal database another station holds is waited for.
        model::AttendiDatabaseLibero(kAttesaTerminale, [&] { db = ApriTerminale(); });
    } catch (const Error& e) {
        esito.errore(std::string("terminal database not opened: ") + e.what());
        return esito;
    }
    PreparaTerminale(db, esito, progresso);
    db->close();
    return esito;
}

std::vector<AziendaEvento> PreparaTerminale(const std::shared_ptr<storage::Database>& db, Esito& esito,
                                            ProgressoTerminale* progresso) {
    auto& g = core::G();
    const std::vector<AziendaEvento> aziende = AziendeDellEvento(esito);
    const auto mostra = [&](const std::string& cosa, std::size_t numero, std::size_t totale) {
        if (progresso)
            progresso->passo(cosa, int(numero), int(totale));
    };

    // Parameters and companies first: they come from the configuration
    // database and the shell, not from the files about to be locked.
    std::vector<std::optional<ParametriTerminale>> parametri;
    std::vector<bool> descrizioni;
    // Why companies of the event are not whole, as their marks say it.
    std::string aziendeIncomplete;
    for (const auto& a : aziende) {
        mostra("company " + a.codice, parametri.size() + 1, aziende.size());
        // A company whose import was killed part-way (or is running) holds
        // a mix of new and old tables, one whose rebuild was has no
        // database where it belongs: the terminal would get it as if it
        // were whole, so the terminal database is not touched. Its mark is
        // the one reason; its parameters are not read after it.
        if (const auto interrotta = model::DescriviLavoriInterrotti(a.codice); !interrotta.empty()) {
            aziendeIncomplete += (aziendeIncomplete.empty() ? "" : "; ") + interrotta;
            parametri.emplace_back();
            descrizioni.push_back(false);
            continue;
        }
        core::SkipOnError err;
        std::optional<ParametriTerminale> p;
        bool descrizione = false;
        if (err.step([&] {
                p = LeggiParametriTerminale(a.codice);
                descrizione =
                    g.ParametriGeneraliCorrenti && g.ParametriGeneraliCorrenti->DescrArticoloSuTerminalino;
            }))
            ;
        else
            esito.errore("company " + a.codice + ": parameters not read: " + err.description());
        parametri.push_back(p);
        descrizioni.push_back(descrizione);
    }

    g.DatabaseTerminale = db;

    // What the last attempt found wrong; an attempt that a held file
    // stopped leaves nothing, neither rows nor reports.
    Esito tentativo;
    try {
        if (!aziendeIncomplete.empty())
            throw Error(errnum::ObjectInvalid, aziendeIncomplete);
        model::AttendiDatabaseLibero(kAttesaTerminale, [&] {
            tentativo = Esito{};
            Riempi(*db, aziende, parametri, descrizioni, tentativo, mostra);
        });
    } catch (const std::exception& e) {
        tentativo.errore(std::string("terminal database not prepared, its old content kept: ") + e.what());
    }
    for (auto& e : tentativo.errori)
        esito.errore(std::move(e));
    g.DatabaseTerminale.reset();
    if (!aziende.empty())
        g.DatabaseCorrente.reset();
    if (progresso)
        progresso->fine();
    return aziende;
}

}  // namespace kaldu::terminal
