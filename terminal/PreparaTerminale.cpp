// The terminal database refilled from the company databases of the active
// event (PreparaTerminalMdb).
//
// Every company database is attached under an alias of our own (its file
// name bound) before the one transaction that empties the kept tables,
// makes its tables anew from the template's definitions, copies each
// company's rows with every value bound and its collections as generated
// placeholders (the price rows with their sales-area codes), makes the
// minimums, writes one parameters row per company and builds the indexes. Another
// station sees the old content or the new, never a half-filled database.
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "data/Schemas.h"
#include "model/ImportazioneInCorso.h"
#include "model/ParametriGenerali.h"
#include "platform/Error.h"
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

std::string Segnaposti(std::size_t n, int primo) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += (i ? ", ?" : "?") + std::to_string(primo + int(i));
    return s.empty() ? "NULL" : s;
}

std::string Taglie(const char* prefisso) {
    std::string s;
    for (int i = 1; i <= 15; ++i)
        s += std::string(", ") + prefisso + "Taglia" + std::to_string(i);
    return s;
}

struct Sorgente {
    AziendaEvento azienda;
    std::string alias;  // empty: its database could not be attached
};

void CopiaAzienda(storage::Database& db, const Sorgente& s, bool descrizione, Esito& esito) {
    const std::string& a = s.alias;
    std::vector<storage::Value> valori{storage::Value(s.azienda.codice)};
    std::vector<storage::Value> conCollezioni = valori;
    for (const auto& c : s.azienda.collezioni)
        conCollezioni.emplace_back(c);
    const std::string campo = descrizione ? "a.descrizione" : "a.articolo";
    struct Istruzione {
        const char* tabella;
        std::string sql;
        const std::vector<storage::Value>* valori;
    } istruzioni[] = {
        // One row per distinct article of the price rows of the company's
        // event collections.
        {"Articoli",
         "INSERT INTO main.Articoli (Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia) "
         "SELECT DISTINCT ?1, a.serial, " +
             campo + ", a.raggr_fisc, a.magazzino, a.CodiceTaglia FROM " + a +
             ".articoli a WHERE a.serial IN (SELECT l.serial FROM " + a +
             ".articoli_in_listino l WHERE l.cod_list IN (" + Segnaposti(s.azienda.collezioni.size(), 2) +
             "))",
         &conCollezioni},
        {"ColoriAlfanumerici",
         "INSERT INTO main.ColoriAlfanumerici (Azienda, Serial, Descrizione) SELECT ?1, Serial, Colore "
         "FROM " +
             a + ".ColoriAlfanumerici",
         &valori},
        // A price row takes the code of the sales area of its company,
        // collection, grouping, currency and unit; without one, characters
        // 2 to 4 of its header's code.
        {"Prezzi",
         "INSERT INTO main.Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
         "Raggr, "
         "Divisa, Um, des_costo) SELECT ?1, coalesce((SELECT a.Codice FROM main.AreeDiVendita a WHERE "
         "a.Azienda = ?1 "
         "AND a.Collezione = l.cod_list AND a.Raggr = l.raggr AND a.Divisa = l.divisa AND a.Um = l.um LIMIT "
         "1), "
         "substr(l.codice, 2, 3)), l.cod_list, l.serial, l.tipo_colore, l.codi_costo, l.prezzo, l.raggr, "
         "l.divisa, "
         "l.um, l.des_costo FROM " +
             a + ".articoli_in_listino l",
         &valori},
        {"Taglie",
         "INSERT INTO main.Taglie (Azienda, Codice" + Taglie("") + ") SELECT ?1, Codice" + Taglie("") +
             " FROM " + a + ".Taglie",
         &valori},
        {"Colori",
         "INSERT INTO main.Colori (Azienda, serial, Colore, tc, cc) SELECT ?1, a.serial, trim(c.colore, ' "
         "'), "
         "c.tipo_colore, c.codi_costo FROM " +
             a + ".articoli a JOIN " + a + ".colori c ON a.articolo = c.articolo",
         &valori},
        {"CodiciCosto",
         "INSERT INTO main.CodiciCosto (Azienda, codice, Descrizione) SELECT ?1, codice, trim(Costo_ita, ' "
         "') FROM " +
             a + ".CodiciCosto",
         &valori},
    };
    for (const auto& i : istruzioni) {
        storage::Transaction passo(db);  // a failing statement leaves nothing of its own behind
        core::SkipOnError err;
        if (err.step([&] { db.execute(i.sql, *i.valori); }))
            passo.commit();
        else
            esito.errore("company " + s.azienda.codice + ": " + i.tabella +
                         " not copied: " + err.description());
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
        // A company whose import was killed part-way holds a mix of new and
        // old tables: the terminal would get it as if it were whole.
        if (const auto interrotta = model::DescriviImportazioniInterrotte(a.codice); !interrotta.empty())
            esito.errore(interrotta);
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

    std::vector<Sorgente> sorgenti;
    for (std::size_t i = 0; i < aziende.size(); ++i) {
        Sorgente s{aziende[i], "azienda" + std::to_string(i + 1)};
        core::SkipOnError err;
        if (!err.step([&] { db->attach(DatabaseAzienda(s.azienda.codice), s.alias); })) {
            esito.errore("company " + s.azienda.codice + ": database not read: " + err.description());
            s.alias.clear();
        }
        sorgenti.push_back(std::move(s));
    }

    try {
        storage::Transaction t(*db);
        for (const char* tabella : kTabelle) {
            db->execute(std::string("DROP TABLE IF EXISTS ") + tabella);
            db->execute(Definizione(tabella, false).front());
        }
        for (std::size_t i = 0; i < sorgenti.size(); ++i)
            if (!sorgenti[i].alias.empty())
                CopiaAzienda(*db, sorgenti[i], descrizioni[i], esito);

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
    for (const auto& s : sorgenti)
        if (!s.alias.empty()) {
            core::SkipOnError err;
            err.step([&] { db->detach(s.alias); });
        }
    db->close();
    g.DatabaseTerminale.reset();
    if (!aziende.empty())
        g.DatabaseCorrente.reset();
    return esito;
}

}  // namespace kaldu::terminal
