// The terminal database refilled from the company databases of the active
// event (PreparaTerminalMdb).
//
// Every company database is attached under an alias of our own (its file
// name bound) before the one transaction that empties the kept tables,
// makes the rebuilt tables anew from the template's definitions, copies
// each company's rows with every value bound and its collections as
// generated placeholders, gives the price rows their sales-area codes,
// makes the minimums and writes one parameters row per company. Another
// station sees the old content or the new, never a half-filled database.
#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Vb.h"
#include "data/Schemas.h"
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

// Tables emptied and refilled, and tables made anew at every preparation.
constexpr const char* kTabelleTenute[] = {"Parametri", "Articoli", "ColoriAlfanumerici", "Prezzi"};
constexpr const char* kTabelleRifatte[] = {"Colori", "CodiciCosto", "Minimi", "Taglie"};

// The statements of the template that make `tabella` and its indexes.
std::vector<std::string> Definizione(const std::string& tabella) {
    const std::string schema = data::schemaSql("terminal");
    std::vector<std::string> out;
    for (const std::string& inizio : {"CREATE TABLE " + tabella + " (", "CREATE INDEX \"" + tabella + "_"}) {
        for (std::size_t p = schema.find(inizio); p != std::string::npos; p = schema.find(inizio, p + 1)) {
            const std::size_t fine = schema.find(';', p);
            out.push_back(schema.substr(p, fine - p));
        }
    }
    if (out.empty())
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
        {"Articoli",
         "INSERT INTO main.Articoli (Azienda, Serial, Descrizione, Minimo, magazzino, CodiceTaglia) "
         "SELECT ?1, l.serial, " +
             campo + ", a.raggr_fisc, a.magazzino, a.CodiceTaglia FROM " + a +
             ".articoli_in_listino l JOIN " + a + ".articoli a ON l.serial = a.serial WHERE l.cod_list IN (" +
             Segnaposti(s.azienda.collezioni.size(), 2) + ") GROUP BY l.serial, " + campo +
             ", a.raggr_fisc, a.magazzino, a.CodiceTaglia",
         &conCollezioni},
        {"ColoriAlfanumerici",
         "INSERT INTO main.ColoriAlfanumerici (Azienda, Serial, Descrizione) SELECT ?1, Serial, Colore "
         "FROM " +
             a + ".ColoriAlfanumerici",
         &valori},
        {"Prezzi",
         "INSERT INTO main.Prezzi (Azienda, CodiceArea, Collezione, Serial, TipoColore, CodiceCosto, prezzo, "
         "Raggr, "
         "Divisa, Um, des_costo) SELECT ?1, substr(codice, 2, 3), cod_list, serial, tipo_colore, codi_costo, "
         "prezzo, "
         "raggr, divisa, um, des_costo FROM " +
             a + ".articoli_in_listino",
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
        for (const char* tabella : kTabelleTenute)
            db->execute(std::string("DELETE FROM ") + tabella);
        for (const char* tabella : kTabelleRifatte) {
            db->execute(std::string("DROP TABLE IF EXISTS ") + tabella);
            for (const auto& sql : Definizione(tabella))
                db->execute(sql);
        }
        for (std::size_t i = 0; i < sorgenti.size(); ++i)
            if (!sorgenti[i].alias.empty())
                CopiaAzienda(*db, sorgenti[i], descrizioni[i], esito);

        db->execute("UPDATE Prezzi SET CodiceArea = a.Codice FROM AreeDiVendita a "
                    "WHERE a.Azienda = Prezzi.Azienda AND a.Collezione = Prezzi.Collezione "
                    "AND a.Raggr = Prezzi.Raggr AND a.Divisa = Prezzi.Divisa AND a.Um = Prezzi.Um");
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
