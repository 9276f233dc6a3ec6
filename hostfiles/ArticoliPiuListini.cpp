// The articles in several price lists (ArticoliPiuListini.h).
#include "hostfiles/ArticoliPiuListini.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/DatabaseAzienda.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Statement.h"
#include "storage/Transaction.h"
#include "terminal/Comune.h"
#include "terminal/Terminale.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace kaldu::hostfiles {

namespace {

using storage::Value;

std::shared_ptr<storage::Database> apriAzienda(const std::string& azienda) {
    const auto percorso = platform::joinWindowsPath(PercorsoCartellaAzienda(azienda), "vorsep.mdb");
    return storage::Database::open(platform::resolvePath(percorso));
}

// Equal once both are trimmed of blanks (VB's Trim), without copying.
bool ugualiSenzaBlanchi(std::string_view a, std::string_view b) {
    auto taglia = [](std::string_view s) {
        const auto i = s.find_first_not_of(' ');
        if (i == std::string_view::npos)
            return std::string_view();
        return s.substr(i, s.find_last_not_of(' ') - i + 1);
    };
    return taglia(a) == taglia(b);
}

bool stessaVariante(const RigaPrezzo& a, const RigaPrezzo& b) {
    return a.serial == b.serial && ugualiSenzaBlanchi(a.raggr, b.raggr) &&
           ugualiSenzaBlanchi(a.divisa, b.divisa) && ugualiSenzaBlanchi(a.um, b.um) &&
           ugualiSenzaBlanchi(a.tipoColore, b.tipoColore) && ugualiSenzaBlanchi(a.codiCosto, b.codiCosto);
}

// The key by which consecutive rows of the list form one article.
std::string chiaveArticolo(const RigaPrezzo& r) {
    return r.azienda + "," + r.articolo + "," + r.divisa + "," + r.raggr + "," + r.um + "," + r.tipoColore +
           "," + r.codiCosto;
}

void segnaTutte(std::vector<RigaPrezzo>& righe) {
    for (auto& r : righe)
        r.selezionata = true;
}

}  // namespace

std::string QueryArticoliPiuListini(int quanti) {
    if (quanti <= 0)
        return {};
    return "SELECT DISTINCT serial, raggr, divisa, um, tipo_colore, codi_costo, cod_list, prezzo "
           "FROM Articoli_in_listino WHERE " +
           storage::codeIn("cod_list", 1, std::size_t(quanti)) +
           " ORDER BY serial, raggr, divisa, um, tipo_colore, codi_costo, cod_list";
}

void ArticoliPiuListini::carica() {
    righe.clear();
    listini.clear();
    errori.clear();
    terminal::Esito esito;
    const auto aziende = terminal::AziendeDellEvento(esito);
    errori = esito.errori;
    auto aggiungiListino = [this](const std::string& codice) {
        const std::string k = core::Trim(codice);
        if (std::find(listini.begin(), listini.end(), k) == listini.end())
            listini.push_back(k);
    };
    for (const auto& azienda : aziende) {
        const std::string sql = QueryArticoliPiuListini(int(azienda.collezioni.size()));
        if (sql.empty())
            continue;
        try {
            auto db = apriAzienda(azienda.codice);
            auto articolo = db->prepare("SELECT Articolo FROM Articoli WHERE Serial = ?");
            auto cercaArticolo = [&](std::int64_t serial) {
                articolo.bind(1, Value(serial));
                std::string a = articolo.step() ? articolo.column(0).textOr() : std::string();
                articolo.reset();
                return a;
            };
            std::vector<Value> codici;
            for (const auto& k : azienda.collezioni)
                codici.push_back(storage::codeValue(k));
            std::vector<RigaPrezzo> trovate;
            RigaPrezzo ricordata;
            bool ricordataInLista = false;
            for (auto rs = db->openQuery(sql, codici); !rs.eof(); rs.moveNext()) {
                RigaPrezzo r;
                r.azienda = azienda.codice;
                r.serial = rs.field(0).intOr(0);
                r.raggr = rs.field(1).textOr();
                r.divisa = rs.field(2).textOr();
                r.um = rs.field(3).textOr();
                r.tipoColore = rs.field(4).textOr();
                r.codiCosto = rs.field(5).textOr();
                r.listino = rs.field(6).textOr();
                r.prezzo = rs.field(7).textOr();
                if (!stessaVariante(r, ricordata)) {
                    ricordata = std::move(r);
                    ricordataInLista = false;
                    continue;
                }
                r.articolo = cercaArticolo(r.serial);
                if (!ricordataInLista) {
                    ricordata.articolo = r.articolo;
                    trovate.push_back(ricordata);
                    ricordataInLista = true;
                }
                aggiungiListino(ricordata.listino);
                aggiungiListino(r.listino);
                trovate.push_back(std::move(r));
            }
            righe.insert(righe.end(), trovate.begin(), trovate.end());
        } catch (const std::exception& e) {
            errori.push_back("company " + azienda.codice + ": " + e.what());
        }
    }
}

void ArticoliPiuListini::aggiorna(const std::set<std::string>& listiniDaTenere) {
    if (listini.empty())
        return;
    segnaTutte(righe);
    for (auto& r : righe)
        if (listiniDaTenere.count(core::Trim(r.listino)))
            r.selezionata = false;
}

void ArticoliPiuListini::scegliCollezione(const std::string& listino) {
    if (listino.empty())
        return;
    segnaTutte(righe);
    const std::string scelto = core::Trim(listino);
    for (auto& r : righe)
        if (core::Trim(r.listino) == scelto)
            r.selezionata = false;
}

VerificaSegni ArticoliPiuListini::verifica() const {
    if (std::none_of(righe.begin(), righe.end(), [](const RigaPrezzo& r) { return r.selezionata; }))
        return VerificaSegni::NessunaSelezionata;
    std::string chiave;
    int tenute = 0;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const std::string k = chiaveArticolo(righe[i]);
        if (i == 0 || k != chiave) {
            chiave = k;
            tenute = 0;
        }
        if (!righe[i].selezionata && ++tenute > 1)
            return VerificaSegni::PiuPrezziPerArticolo;
    }
    return VerificaSegni::Valida;
}

EsitoCancellazione ArticoliPiuListini::cancella() const {
    EsitoCancellazione esito;
    // Companies in the order their first marked row comes.
    std::vector<std::string> ordine;
    std::map<std::string, std::vector<const RigaPrezzo*>> perAzienda;
    for (const auto& r : righe) {
        if (!r.selezionata)
            continue;
        if (!perAzienda.count(r.azienda))
            ordine.push_back(r.azienda);
        perAzienda[r.azienda].push_back(&r);
    }
    for (const auto& azienda : ordine) {
        try {
            auto db = apriAzienda(azienda);
            storage::Transaction t(*db);
            // The key as it was read: the table's unique key, so exactly the
            // row listed.
            auto cancella =
                db->prepare("DELETE FROM Articoli_in_listino WHERE cod_list IS ?1 AND raggr IS ?2 AND "
                            "divisa IS ?3 AND um IS ?4 AND serial = ?5 AND tipo_colore IS ?6 AND "
                            "codi_costo IS ?7");
            std::int64_t fatte = 0, mancanti = 0;
            for (const RigaPrezzo* r : perAzienda[azienda]) {
                cancella.bindAll(
                    {r->listino, r->raggr, r->divisa, r->um, Value(r->serial), r->tipoColore, r->codiCosto});
                if (cancella.execute() > 0)
                    ++fatte;
                else
                    ++mancanti;
            }
            t.commit();
            esito.cancellate += fatte;
            esito.nonTrovate += mancanti;
        } catch (const std::exception& e) {
            esito.errori.push_back("company " + azienda + ": nothing deleted: " + e.what());
        }
    }
    return esito;
}

}  // namespace kaldu::hostfiles
