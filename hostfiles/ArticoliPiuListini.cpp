// The articles in several price lists (ArticoliPiuListini.h).
#include "hostfiles/ArticoliPiuListini.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "hostfiles/DatabaseAzienda.h"
#include "model/AttesaDatabase.h"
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

// The fields of a variant after the serial, in query order.
constexpr int kCampiVariante = 5;

// The key by which consecutive rows of the list form one article, on the
// trimmed codes as the load's walk compares them: a variant whose codes
// differ only in blanks is one article here too.
std::string chiaveArticolo(const RigaPrezzo& r) {
    std::string k = r.azienda() + "," + r.articolo();
    for (const std::string* c : {&r.divisa(), &r.raggr(), &r.um(), &r.tipoColore(), &r.codiCosto()})
        k.append(",").append(core::TrimView(*c));
    return k;
}

void segnaTutte(std::deque<RigaPrezzo>& righe) {
    for (auto& r : righe)
        r.selezionata = true;
}

}  // namespace

std::string QueryArticoliPiuListini(int quanti) {
    if (quanti <= 0)
        return {};
    // The walk compares each code trimmed, exactly, a Null as "": the rows
    // are ordered on that key (letter case aside first, as the codes sort,
    // then exactly), so the rows of one variant are never split by another's.
    std::string ordine = "serial";
    for (const char* c : {"raggr", "divisa", "um", "tipo_colore", "codi_costo"})
        ordine += ", " + storage::trimmedOrder(c);
    return "SELECT DISTINCT serial, raggr, divisa, um, tipo_colore, codi_costo, cod_list, prezzo "
           "FROM Articoli_in_listino WHERE " +
           storage::codeIn("cod_list", 1, std::size_t(quanti)) + " ORDER BY " + ordine + ", cod_list";
}

void ArticoliPiuListini::carica() {
    righe.clear();
    listini.clear();
    errori.clear();
    testi_ = std::make_shared<Testi>();
    terminal::Esito esito;
    const auto aziende = terminal::AziendeDellEvento(esito);
    errori = esito.errori;
    auto aggiungiListino = [this](std::string_view codice) {
        const std::string_view k = core::TrimView(codice);
        if (std::find(listini.begin(), listini.end(), k) == listini.end())
            listini.emplace_back(k);
    };
    for (const auto& azienda : aziende) {
        const std::string sql = QueryArticoliPiuListini(int(azienda.collezioni.size()));
        if (sql.empty())
            continue;
        // A company that cannot be read to its end lists nothing.
        const std::size_t righePrima = righe.size(), listiniPrima = listini.size();
        try {
            auto db = apriAzienda(azienda.codice);
            auto articolo = db->prepare("SELECT Articolo FROM Articoli WHERE Serial = ?");
            // The rows come by serial: one look-up per serial listed.
            std::int64_t serialCercato = 0;
            const std::string* articoloTrovato = &kTestoVuoto;
            bool cercato = false;
            auto cercaArticolo = [&](std::int64_t serial) {
                if (!cercato || serial != serialCercato) {
                    articolo.bind(1, Value(serial));
                    articoloTrovato = articolo.step() ? interna(articolo.columnText(0)) : &kTestoVuoto;
                    articolo.reset();
                    serialCercato = serial;
                    cercato = true;
                }
                return articoloTrovato;
            };
            std::vector<Value> codici;
            for (const auto& k : azienda.collezioni)
                codici.push_back(storage::codeValue(k));
            auto query = db->prepare(sql);
            query.bindAll(codici);
            // The remembered row, the first of its variant, as read: only
            // the rows listed take their texts from the pool; the others are
            // compared where SQLite holds them.
            constexpr RigaPrezzo::Campo kCampi[kCampiVariante + 2] = {
                RigaPrezzo::Raggr,     RigaPrezzo::Divisa,  RigaPrezzo::Um,    RigaPrezzo::TipoColore,
                RigaPrezzo::CodiCosto, RigaPrezzo::Listino, RigaPrezzo::Prezzo};
            std::int64_t serialRicordato = 0;
            std::string ricordata[kCampiVariante + 2];
            bool ricordataInLista = false;
            RigaPrezzo primaRiga;  // the remembered row once listed
            const std::string* codiceAzienda = interna(azienda.codice);
            while (query.step()) {
                const std::int64_t serial = query.column(0).intOr(0);
                bool continua = serial == serialRicordato;
                for (int i = 0; continua && i < kCampiVariante; ++i)
                    continua = core::TrimView(query.columnText(1 + i)) == core::TrimView(ricordata[i]);
                if (!continua) {
                    serialRicordato = serial;
                    for (int i = 0; i < kCampiVariante + 2; ++i)
                        ricordata[i].assign(query.columnText(1 + i));
                    ricordataInLista = false;
                    continue;
                }
                if (!ricordataInLista) {
                    primaRiga.serial = serial;
                    primaRiga.testi[RigaPrezzo::Azienda] = codiceAzienda;
                    primaRiga.testi[RigaPrezzo::Articolo] = cercaArticolo(serial);
                    for (int i = 0; i < kCampiVariante + 2; ++i)
                        primaRiga.testi[kCampi[i]] = interna(ricordata[i]);
                    righe.push_back(primaRiga);
                    aggiungiListino(primaRiga.listino());
                    ricordataInLista = true;
                }
                // A row spelt as the first one shares its texts.
                RigaPrezzo& r = righe.emplace_back(primaRiga);
                for (int i = 0; i < kCampiVariante + 2; ++i) {
                    const std::string_view t = query.columnText(1 + i);
                    if (t != *r.testi[kCampi[i]])
                        r.testi[kCampi[i]] = interna(t);
                }
                aggiungiListino(r.listino());
            }
        } catch (const std::exception& e) {
            righe.resize(righePrima);
            listini.resize(listiniPrima);
            errori.push_back("company " + azienda.codice + ": " + e.what());
        }
    }
}

const std::string* ArticoliPiuListini::interna(std::string_view testo) {
    auto it = testi_->find(testo);
    if (it == testi_->end())
        it = testi_->emplace(testo).first;
    return &*it;
}

void ArticoliPiuListini::aggiorna(const std::set<std::string>& listiniDaTenere) {
    if (listini.empty())
        return;
    segnaTutte(righe);
    for (auto& r : righe)
        if (listiniDaTenere.count(core::Trim(r.listino())))
            r.selezionata = false;
}

void ArticoliPiuListini::scegliCollezione(const std::string& listino) {
    if (listino.empty())
        return;
    segnaTutte(righe);
    const std::string scelto = core::Trim(listino);
    for (auto& r : righe)
        if (core::Trim(r.listino()) == scelto)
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
        if (!perAzienda.count(r.azienda()))
            ordine.push_back(r.azienda());
        perAzienda[r.azienda()].push_back(&r);
    }
    for (const auto& azienda : ordine) {
        try {
            std::int64_t fatte = 0, mancanti = 0;
            // Another station may hold the database for a while (an import,
            // a synchronisation): the deletes wait for it as an order does.
            model::AttendiDatabaseLibero("Eliminazione prezzi", [&] {
                fatte = mancanti = 0;
                auto db = apriAzienda(azienda);
                storage::Transaction t(*db);
                // The key as it was read: the table's unique key, so exactly
                // the row listed.
                auto cancella =
                    db->prepare("DELETE FROM Articoli_in_listino WHERE cod_list IS ?1 AND raggr IS ?2 AND "
                                "divisa IS ?3 AND um IS ?4 AND serial = ?5 AND tipo_colore IS ?6 AND "
                                "codi_costo IS ?7");
                for (const RigaPrezzo* r : perAzienda[azienda]) {
                    cancella.bindAll({r->listino(), r->raggr(), r->divisa(), r->um(), Value(r->serial),
                                      r->tipoColore(), r->codiCosto()});
                    if (cancella.execute() > 0)
                        ++fatte;
                    else
                        ++mancanti;
                }
                t.commit();
            });
            esito.cancellate += fatte;
            esito.nonTrovate += mancanti;
        } catch (const std::exception& e) {
            esito.errori.push_back("company " + azienda + ": nothing deleted: " + e.what());
        }
    }
    return esito;
}

}  // namespace kaldu::hostfiles
