// The terminal database refilled from the company databases of the active
// event (PreparaTerminalMdb).
//
// SQLite attaches at most ten files at a time and cannot detach a file read
// inside an open transaction, so the company databases are read first, one
// at a time: each is attached under an alias of our own (its file name
// bound), its rows copied with every value bound and its collections as
// generated placeholders into tables of the connection's temporary
// database, and detached again. Then one transaction on the terminal
// database empties the kept tables, makes them anew from the template's
// definitions, moves the waiting rows in (the price rows with their
// sales-area codes), makes the minimums, writes one parameters row per
// company and builds the indexes. Another station sees the old content or
// the new, never a half-filled database.
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "data/Schemas.h"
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

// What each company gives to each table: the columns of the terminal
// table, the expression of each (over the company database attached as
// "azienda", ?1 its code, ?2... its collections) and the source. The rows
// wait in a table of the connection's temporary database ("carico_" and the
// name) until the one transaction moves them all; the price rows keep the
// header code their sales area may replace.
struct Copia {
    const char* tabella;
    std::string colonne;
    std::string select;
    bool conCollezioni;
};

std::vector<Copia> Copie(bool descrizione, std::size_t collezioni) {
    const std::string campo = descrizione ? "a.descrizione" : "a.articolo";
    return {
        // One row per distinct article of the price rows of the company's
        // event collections.
        {"Articoli", "Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia",
         "SELECT DISTINCT ?1, a.serial, " + campo +
             ", a.raggr_fisc, a.magazzino, a.CodiceTaglia FROM azienda.articoli a WHERE a.serial IN (SELECT "
             "l.serial FROM azienda.articoli_in_listino l WHERE " +
             storage::codeIn("l.cod_list", 2, collezioni, kLarghezzaCollezione) + ")",
         true},
        {"ColoriAlfanumerici", "Azienda, Serial, Descrizione",
         "SELECT ?1, Serial, Colore FROM azienda.ColoriAlfanumerici", false},
        {"Prezzi",
         "Azienda, Collezione, Serial, TipoColore, CodiceCosto, prezzo, Raggr, Divisa, Um, des_costo, codice",
         "SELECT ?1, l.cod_list, l.serial, l.tipo_colore, l.codi_costo, l.prezzo, l.raggr, l.divisa, l.um, "
         "l.des_costo, l.codice FROM azienda.articoli_in_listino l",
         false},
        {"Taglie", "Azienda, Codice" + Taglie(""), "SELECT ?1, Codice" + Taglie("") + " FROM azienda.Taglie",
         false},
        {"Colori", "Azienda, serial, Colore, tc, cc",
         "SELECT ?1, a.serial, trim(c.colore, ' '), c.tipo_colore, c.codi_costo FROM azienda.articoli a JOIN "
         "azienda.colori c ON " +
             storage::codeEqualsColumn("c.articolo", "a.articolo"),
         false},
        {"CodiciCosto", "Azienda, codice, Descrizione",
         "SELECT ?1, codice, trim(Costo_ita, ' ') FROM azienda.CodiciCosto", false},
        // The combinations of the price rows that a sales area may code,
        // each once (the price rows' key index gives them in order).
        {"Aree", "Azienda, Collezione, Raggr, Divisa, Um",
         "SELECT DISTINCT ?1, cod_list, raggr, divisa, um FROM azienda.articoli_in_listino", false},
    };
}

// The rows of one company into the waiting tables. Its database is attached
// for this company alone, so an event may have any number of companies
// (SQLite attaches at most ten files at a time).
void LeggiAzienda(storage::Database& db, const AziendaEvento& azienda, bool descrizione, Esito& esito) {
    core::SkipOnError attacca;
    if (!attacca.step([&] { db.attach(DatabaseAzienda(azienda.codice), "azienda"); })) {
        esito.errore("company " + azienda.codice + ": database not read: " + attacca.description());
        return;
    }
    std::vector<storage::Value> valori{storage::Value(azienda.codice)};
    std::vector<storage::Value> conCollezioni = valori;
    for (const auto& c : azienda.collezioni)
        conCollezioni.push_back(storage::codeValue(c));
    for (const auto& c : Copie(descrizione, azienda.collezioni.size())) {
        storage::Transaction passo(db);  // a failing statement leaves nothing of its own behind
        core::SkipOnError err;
        if (err.step([&] {
                db.execute(std::string("INSERT INTO temp.carico_") + c.tabella + " (" + c.colonne + ") " +
                               c.select,
                           c.conCollezioni ? conCollezioni : valori);
            }))
            passo.commit();
        else
            esito.errore("company " + azienda.codice + ": " + c.tabella +
                         " not copied: " + err.description());
    }
    core::SkipOnError stacca;
    stacca.step([&] { db.detach("azienda"); });
}

void TogliAttesa(storage::Database& db) {
    std::vector<std::string> tabelle{"Codici"};
    for (const auto& c : Copie(false, 0))
        tabelle.emplace_back(c.tabella);
    for (const auto& t : tabelle) {
        core::SkipOnError err;
        err.step([&] { db.execute("DROP TABLE IF EXISTS temp.carico_" + t); });
    }
}

// The waiting rows into the terminal tables. A price row takes the code of
// the sales area of its company, collection, grouping, currency and unit;
// without one, characters 2 to 4 of its header's code. The price rows are
// many and their combinations of those five values few: each combination
// is looked up once (the codes compared by the storage rule) into
// "carico_Codici", which the rows then join on their own stored values.
void SpostaAttesa(storage::Database& db) {
    db.execute("CREATE TEMP TABLE carico_Codici AS SELECT l.Azienda, l.Collezione, l.Raggr, l.Divisa, l.Um, "
               "(SELECT a.Codice FROM main.AreeDiVendita a WHERE a.Azienda = l.Azienda AND " +
               storage::codeEqualsColumn("a.Collezione", "l.Collezione") + " AND " +
               storage::codeEqualsColumn("a.Raggr", "l.Raggr") + " AND " +
               storage::codeEqualsColumn("a.Divisa", "l.Divisa") + " AND " +
               storage::codeEqualsColumn("a.Um", "l.Um") + " LIMIT 1) AS Codice FROM temp.carico_Aree l");
    db.execute(
        "CREATE INDEX temp.carico_Codici_Chiave ON carico_Codici (Azienda, Collezione, Raggr, Divisa, Um)");
    for (const auto& c : Copie(false, 0)) {
        const std::string tabella = c.tabella;
        if (tabella == "Aree")
            continue;
        if (tabella == "Prezzi") {
            db.execute(
                "INSERT INTO main.Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, "
                "CodiceCosto, prezzo, Raggr, Divisa, Um, des_costo) SELECT l.Azienda, "
                "coalesce(k.Codice, substr(l.codice, 2, 3)), l.Collezione, l.Serial, l.TipoColore, "
                "l.CodiceCosto, l.prezzo, l.Raggr, l.Divisa, l.Um, l.des_costo FROM temp.carico_Prezzi l "
                "CROSS JOIN temp.carico_Codici k ON k.Azienda IS l.Azienda AND k.Collezione IS l.Collezione "
                "AND k.Raggr IS l.Raggr AND k.Divisa IS l.Divisa AND k.Um IS l.Um ORDER BY l.rowid");
            continue;
        }
        db.execute("INSERT INTO main." + tabella + " (" + c.colonne + ") SELECT " + c.colonne +
                   " FROM temp.carico_" + tabella + " ORDER BY rowid");
    }
}

}  // namespace

Esito PreparaTerminalMdb() {
    Esito esito;
    auto& g = core::G();
    const std::vector<AziendaEvento> aziende = AziendeDellEvento(esito);

    // Parameters and companies first: they come from the configuration
    // database and the shell, not from the files about to be locked.
    std::vector<std::optional<ParametriTerminale>> parametri;
    std::vector<bool> descrizioni;
    for (const auto& a : aziende) {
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

    std::shared_ptr<storage::Database> db;
    try {
        db = ApriTerminale();
    } catch (const Error& e) {
        esito.errore(std::string("terminal database not opened: ") + e.what());
        return esito;
    }
    g.DatabaseTerminale = db;

    // Every company's rows are read before the transaction, each company
    // database attached on its own; the transaction then replaces the
    // tables at once.
    try {
        // The waiting rows stay in memory: they are read once, soon after.
        db->execute("PRAGMA temp_store = MEMORY");
        TogliAttesa(*db);
        for (const auto& c : Copie(false, 0))
            db->execute(std::string("CREATE TEMP TABLE carico_") + c.tabella + " (" + c.colonne + ")");
        for (std::size_t i = 0; i < aziende.size(); ++i)
            LeggiAzienda(*db, aziende[i], descrizioni[i], esito);
    } catch (const Error& e) {
        esito.errore(std::string("company rows not read: ") + e.what());
    }

    try {
        storage::Transaction t(*db);
        for (const char* tabella : kTabelle) {
            db->execute(std::string("DROP TABLE IF EXISTS main.") + tabella);
            db->execute(Definizione(tabella, false).front());
        }
        SpostaAttesa(*db);

        db->execute("INSERT INTO Minimi (Azienda, Serial, CodiceCosto, des_costo) "
                    "SELECT Azienda, Serial, CodiceCosto, des_costo FROM Prezzi "
                    "GROUP BY Azienda, Serial, CodiceCosto, des_costo HAVING des_costo <> ''");

        auto ins = db->prepare(
            "INSERT INTO Parametri (Azienda, DescrizioneAzienda, GestioneSerie, GestioneAccoppiati, "
            "GestioneCC, "
            "GestioneSerieAlfa, SegnalazioneScelte, F1, F2, F3, GestioneCntArtCol, Lingua, Filler, CR, LF) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '0', '0', ?8, ?9, ?10, ?11, ?12, ?13)");
        for (const auto& p : parametri) {
            if (!p)
                continue;
            ins.bindAll(
                {p->azienda, p->descrizioneAzienda, p->gestioneSerie, p->gestioneAccoppiati, p->gestioneCC,
                 p->gestioneSerieAlfa, core::Format(double(p->segnalazioneScelte), "0000"), p->f3,
                 std::to_string(p->cntArticoloColore), std::to_string(p->lingua), p->filler, "\r", "\n"});
            ins.execute();
        }
        for (const char* tabella : kTabelle)
            for (const auto& sql : Definizione(tabella, true))
                db->execute(sql);
        t.commit();
    } catch (const Error& e) {
        esito.errore(std::string("terminal database not prepared, its old content kept: ") + e.what());
    }
    TogliAttesa(*db);
    db->close();
    g.DatabaseTerminale.reset();
    if (!aziende.empty())
        g.DatabaseCorrente.reset();
    return esito;
}

}  // namespace kaldu::terminal
