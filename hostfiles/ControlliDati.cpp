// The consistency checks of imported data (ControlliDati.h).
//
// The make-table statements of the checks are SQLite's forms of the host
// system's queries: a make-table becomes CREATE TABLE ... AS SELECT, a
// distinct-row selection DISTINCT. Check 5, which looked every (price list,
// serial) pair up against every header one by one, is one statement that
// gives the same rows in the same order.
#include "hostfiles/ControlliDati.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/ConfrontoCodici.h"
#include "hostfiles/DatabaseAzienda.h"
#include "model/AttesaDatabase.h"
#include "model/LavoriInterrotti.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/Terminale.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace kaldu::hostfiles {

namespace {

using storage::Value;

std::shared_ptr<storage::Database> apriDatabase() {
    model::RifiutaSeRicostruzioneInterrotta(core::G().AziendaSelezionata);
    return storage::Database::open(platform::resolvePath(PercorsoDatabaseControlli()));
}

// Tables part new, part old (an import that did not end) or a database left
// in the backup (a rebuild that did not end) would give a check's answer
// about data that is not the company's: the check does not run.
void rifiutaSeInterrotta() {
    if (const auto interrotta = model::DescriviLavoriInterrotti(core::G().AziendaSelezionata);
        !interrotta.empty())
        throw Error(errnum::InvalidProcedureCall, interrotta);
}

std::string uguale(const std::string& colonna, const std::string& altra) {
    return storage::codeEqualsColumn(colonna, altra);
}

std::string nonVuoto(const std::string& colonna) {
    return storage::codeNotBlank(colonna);
}

// Check 6's condition: the articles without any price row.
constexpr const char* kArticoliSenzaPrezzo =
    "FROM articoli LEFT JOIN articoli_in_listino ON articoli.serial = articoli_in_listino.serial "
    "WHERE articoli_in_listino.cod_list IS NULL";

}  // namespace

SqlControllo IstruzioniControllo(int indice, const std::vector<std::string>& collezioni) {
    using Costruzione = SqlControllo;
    switch (indice) {
    case 0:
        return {{"CREATE TABLE TMP_AC AS SELECT DISTINCT clienti.cliente, clienti.ragione_sociale1, "
                 "clienti.area_vend, clienti.div_abi FROM clienti LEFT JOIN testata_listini ON " +
                     uguale("testata_listini.raggr", "clienti.area_vend") + " WHERE " +
                     nonVuoto("clienti.area_vend") + " AND testata_listini.raggr IS NULL",
                 "INSERT INTO TMP_AC (cliente, ragione_sociale1, area_vend, div_abi) SELECT DISTINCT "
                 "clienti.cliente, clienti.ragione_sociale1, clienti.area_vend, clienti.div_abi FROM clienti "
                 "LEFT JOIN testata_listini ON " +
                     uguale("testata_listini.divisa", "clienti.div_abi") + " AND " +
                     uguale("testata_listini.raggr", "clienti.area_vend") + " WHERE " +
                     nonVuoto("clienti.area_vend") + " AND " + nonVuoto("clienti.div_abi") +
                     " AND testata_listini.raggr IS NULL"},
                {},
                "SELECT TMP_AC.cliente AS Cliente, TMP_AC.ragione_sociale1 AS [Ragione Sociale], "
                "TMP_AC.area_vend AS [Area di Vend], TMP_AC.div_abi AS Divisa FROM TMP_AC; "};
    case 1:
        return {{"CREATE TABLE TMP_AC AS SELECT DISTINCT articoli.articolo, articoli_in_listino.serial, "
                 "articoli_in_listino.cod_list, articoli_in_listino.raggr, articoli_in_listino.divisa, "
                 "articoli_in_listino.um, articoli_in_listino.tipo_colore, articoli_in_listino.codi_costo, "
                 "articoli_in_listino.prezzo FROM (articoli_in_listino LEFT JOIN testata_listini ON " +
                 uguale("testata_listini.cod_list", "articoli_in_listino.cod_list") + " AND " +
                 uguale("testata_listini.raggr", "articoli_in_listino.raggr") + " AND " +
                 uguale("testata_listini.divisa", "articoli_in_listino.divisa") + " AND " +
                 uguale("testata_listini.um", "articoli_in_listino.um") +
                 ") INNER JOIN articoli ON articoli_in_listino.serial = articoli.serial "
                 "WHERE testata_listini.um IS NULL"},
                {},
                "SELECT TMP_AC.articolo AS Articolo, TMP_AC.serial AS Serial, TMP_AC.cod_list AS Coll, "
                "TMP_AC.raggr AS Area, TMP_AC.divisa AS Divisa, TMP_AC.um AS UM, TMP_AC.tipo_colore AS T, "
                "TMP_AC.codi_costo AS C, TMP_AC.prezzo AS Prezzo FROM TMP_AC;"};
    case 2: {
        // The pairs group spellings of one code together, so that "C1" and
        // "C1 " do not make one article look like two collections.
        Costruzione c{
            {"CREATE TABLE TMP_AC AS SELECT min(cod_list) AS cod_list, serial FROM articoli_in_listino "
             "WHERE " +
             storage::codeIn("cod_list", 1, collezioni.size()) + " GROUP BY " + ChiaveCodice("cod_list") +
             ", serial"},
            {},
            "SELECT DISTINCT TMP_AC.cod_list as LISTINO, articoli.articolo  as ARTICOLO "
            "FROM TMP_AC INNER JOIN articoli ON TMP_AC.serial = articoli.serial "
            "WHERE (((TMP_AC.serial) In (SELECT [serial] FROM [TMP_AC] As Tmp GROUP BY [serial] "
            "HAVING Count(*)>1 ))) ORDER BY TMP_AC.serial;"};
        for (const auto& k : collezioni)
            c.parametri.push_back(storage::codeValue(k).toText());
        return c;
    }
    case 3:
        return {
            {"CREATE TABLE TMP_AC AS SELECT DISTINCT articoli_in_listino.serial AS SerialArticolo "
             "FROM articoli_in_listino LEFT JOIN articoli ON articoli_in_listino.serial = articoli.serial "
             "WHERE articoli.Serial IS NULL ORDER BY articoli_in_listino.serial"},
            {},
            "SELECT * FROM TMP_AC;"};
    case 4:
        return {{"CREATE TABLE TMP_AC AS SELECT DISTINCT testata_listini.cod_list AS Listino, "
                 "testata_listini.raggr AS [Area di Vendita], testata_listini.desc_raggr AS Descrizione, "
                 "testata_listini.divisa, testata_listini.um FROM testata_listini LEFT JOIN "
                 "articoli_in_listino ON " +
                 uguale("articoli_in_listino.cod_list", "testata_listini.cod_list") + " AND " +
                 uguale("articoli_in_listino.raggr", "testata_listini.raggr") + " AND " +
                 uguale("articoli_in_listino.divisa", "testata_listini.divisa") + " AND " +
                 uguale("articoli_in_listino.um", "testata_listini.um") +
                 " WHERE articoli_in_listino.um IS NULL"},
                {},
                "SELECT * FROM TMP_AC;"};
    case 5: {
        // A price list is a code compared exactly, trimmed at both ends:
        // each spelling is one pair, met by the headers of that spelling and
        // found present by rows of that spelling only. Every pair meets the
        // headers of its price list in header order; a header whose area,
        // currency and unit hold no row of the pair is a row of TMP_AC. The
        // rows present are keyed once, so that each look-up is one seek.
        const std::string listino = ChiaveCodiceEsatta("cod_list");
        return {{"CREATE TABLE TMP_AC AS "
                 "WITH coppie AS (SELECT min(cod_list) AS cod_list, " +
                 listino +
                 " AS k_list, serial FROM articoli_in_listino GROUP BY k_list, serial), "
                 "presenti AS MATERIALIZED (SELECT DISTINCT " +
                 listino + " AS k_list, " + ChiaveCodice("raggr") + " AS k_raggr, " + ChiaveCodice("divisa") +
                 " AS k_divisa, " + ChiaveCodice("um") +
                 " AS k_um, serial FROM articoli_in_listino) "
                 "SELECT coppie.serial AS serial, coppie.cod_list AS Collezione, testata.raggr AS Listino, "
                 "testata.divisa AS divisa, testata.um AS um "
                 "FROM coppie JOIN testata_listini AS testata ON " +
                 ChiaveCodiceEsatta("testata.cod_list") +
                 " = coppie.k_list "
                 "LEFT JOIN presenti ON presenti.serial = coppie.serial AND presenti.k_list = coppie.k_list "
                 "AND presenti.k_raggr = " +
                 ChiaveCodice("testata.raggr") + " AND presenti.k_divisa = " +
                 ChiaveCodice("testata.divisa") + " AND presenti.k_um = " + ChiaveCodice("testata.um") +
                 " WHERE presenti.serial IS NULL "
                 "ORDER BY " +
                 storage::trimmedOrder("coppie.cod_list") + ", coppie.serial, testata.rowid"},
                {},
                "SELECT * FROM TMP_AC;"};
    }
    case 6:
        return {
            {std::string(
                 "CREATE TABLE TMP_AC AS SELECT articoli.articolo, articoli.serial, articoli.descrizione, "
                 "articoli_in_listino.cod_list ") +
             kArticoliSenzaPrezzo},
            {},
            "SELECT TMP_AC.articolo AS Articolo,  TMP_AC.descrizione AS Descrizione, TMP_AC.serial AS Serial "
            "FROM TMP_AC;"};
    default:
        throw Error(errnum::InvalidProcedureCall, "no check " + std::to_string(indice));
    }
}

namespace {

std::string testo(const Value& v) {
    return v.textOr();
}

}  // namespace

std::string DomandaPrezzoFittizio() {
    return "Gli articoli elencati in precedenza non hanno il prezzo.\r\n"
           "Cliccando su SI verrà loro attribuito il prezzo fittizio 0.\r\n"
           "E' comunque possibile assegnare un prezzo da gestione articoli.\r\n"
           "Si desidera procedere?";
}

std::string PercorsoDatabaseControlli() {
    return platform::joinWindowsPath(PercorsoCartellaAzienda(core::G().AziendaSelezionata), "vorsep.mdb");
}

std::vector<std::string> CollezioniAziendaSelezionata() {
    std::vector<std::string> collezioni;
    const std::string azienda = core::Trim(core::G().AziendaSelezionata);
    terminal::Esito ignorato;
    for (const auto& a : terminal::AziendeDellEvento(ignorato)) {
        if (a.codice != azienda)
            continue;
        for (const auto& c : a.collezioni)
            if (std::find(collezioni.begin(), collezioni.end(), c) == collezioni.end())
                collezioni.push_back(c);
    }
    return collezioni;
}

EsitoControllo EseguiControllo(int indice) {
    EsitoControllo esito;
    try {
        const auto c = IstruzioniControllo(indice, indice == 2 ? CollezioniAziendaSelezionata()
                                                               : std::vector<std::string>{});
        const std::vector<Value> parametri(c.parametri.begin(), c.parametri.end());
        core::G().TestoSql = c.risultato;
        // A database another station holds is waited for, as every write is.
        model::AttendiDatabaseLibero(kControlli[std::size_t(indice)].operazione, [&] {
            auto db = apriDatabase();
            storage::Transaction t(*db);
            db->execute("DROP TABLE IF EXISTS TMP_AC");
            // Asked with the write lock held: an import that has stored a
            // table has left its mark before it.
            rifiutaSeInterrotta();
            for (std::size_t i = 0; i < c.istruzioni.size(); ++i)
                db->execute(c.istruzioni[i], i == 0 ? parametri : std::vector<Value>{});
            esito.righe =
                db->openQuery("SELECT COUNT(*) FROM (" + c.risultato.substr(0, c.risultato.find(';')) + ")")
                    .field(0)
                    .toInt();
            t.commit();
        });
        esito.eseguito = true;
    } catch (const Error& e) {
        esito.errore = e.what();
    } catch (const std::exception& e) {
        esito.errore = e.what();
    }
    if (indice == 2)
        core::G().DatabaseCorrente.reset();
    return esito;
}

RisultatoControllo LeggiRisultatoControllo() {
    RisultatoControllo r;
    auto db = apriDatabase();
    auto rs = db->openQuery(core::G().TestoSql);
    for (int i = 0; i < rs.fieldCount(); ++i)
        r.colonne.push_back(rs.fieldName(i));
    for (; !rs.eof(); rs.moveNext()) {
        std::vector<std::string> riga;
        for (int i = 0; i < rs.fieldCount(); ++i)
            riga.push_back(testo(rs.field(i)));
        r.righe.push_back(std::move(riga));
    }
    return r;
}

EsitoPrezziFittizi AssegnaPrezzoFittizio(const std::vector<std::string>& seriali) {
    EsitoPrezziFittizi esito;
    if (seriali.empty())
        return esito;
    try {
        const auto collezioni = CollezioniAziendaSelezionata();
        std::vector<Value> codici;
        for (const auto& k : collezioni)
            codici.push_back(storage::codeValue(k));
        // The list was read before a question that can wait on a person, and
        // an import may have landed since: the whole step runs in one write
        // transaction, headers read inside it, and a serial that the check
        // would no longer list (it has a price now, or no article) is
        // skipped. A database another station holds is waited for.
        model::AttendiDatabaseLibero("Prezzi fittizi", [&] {
            esito = {};
            auto db = apriDatabase();
            storage::Transaction t(*db);
            // The headers of the company's collections, in table order.
            std::vector<std::vector<Value>> testate;
            if (!collezioni.empty()) {
                auto rs =
                    db->openQuery("SELECT Cod_List, raggr, divisa, UM, codice FROM Testata_listini WHERE " +
                                      storage::codeIn("Cod_List", 1, collezioni.size()) + " ORDER BY rowid",
                                  codici);
                for (; !rs.eof(); rs.moveNext())
                    testate.push_back({rs.field(0), rs.field(1), rs.field(2), rs.field(3), rs.field(4)});
            }
            // Check 6's own condition, evaluated again now.
            std::unordered_set<std::int64_t> senzaPrezzo;
            for (auto rs =
                     db->openQuery(std::string("SELECT DISTINCT articoli.serial ") + kArticoliSenzaPrezzo);
                 !rs.eof(); rs.moveNext())
                senzaPrezzo.insert(rs.field(0).intOr(0));
            // Asked once the transaction reads: an import whose tables it
            // sees has left its mark before them.
            rifiutaSeInterrotta();
            auto inserisci =
                db->prepare("INSERT INTO Articoli_in_listino (Cod_list, raggr, divisa, Um, Serial, "
                            "tipo_colore, codi_costo, des_costo, Codice, Prezzo) "
                            "VALUES (?, ?, ?, ?, ?, ' ', ' ', ' ', ?, '0,00')");
            for (const auto& s : seriali) {
                int32_t serial = 0;
                try {
                    serial = core::CLng(core::Trim(s));
                } catch (const Error& e) {
                    ++esito.rifiutati;
                    esito.errori.push_back("serial '" + s + "': " + e.what());
                    continue;
                }
                if (!senzaPrezzo.count(serial)) {
                    ++esito.saltati;
                    continue;
                }
                for (const auto& h : testate) {
                    try {
                        inserisci.bindAll({h[0], h[1], h[2], h[3], Value(std::int64_t(serial)), h[4]});
                        inserisci.execute();
                        ++esito.aggiunti;
                    } catch (const Error& e) {
                        inserisci.reset();
                        if (e.number() != errnum::DuplicateKey)
                            throw;
                        ++esito.rifiutati;
                    }
                }
            }
            t.commit();
        });
    } catch (const std::exception& e) {
        esito.riuscito = false;
        esito.aggiunti = 0;
        esito.saltati = 0;
        esito.errori.push_back(e.what());
    }
    core::G().DatabaseCorrente.reset();
    return esito;
}

std::string EliminaTabellaControlli() {
    try {
        model::AttendiDatabaseLibero("Controlli", [] {
            auto db = apriDatabase();
            db->execute("DROP TABLE IF EXISTS TMP_AC");
        });
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace kaldu::hostfiles
