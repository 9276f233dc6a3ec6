// The sales-area check and the label builders.
#include "printing/TabelleReport.h"

#include "core/Globals.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "platform/Paths.h"
#include "printing/EsitoControlli.h"
#include "storage/Database.h"
#include "storage/Transaction.h"

#include <array>
#include <map>
#include <string_view>
#include <utility>

namespace kaldu::printing {

namespace {

// ---- sales areas ---------------------------------------------------------------

// TR_Errori as first made, then reshaped column by column: each old column
// is dropped and its final one appended (Jet types: 10 text, 4 long).
constexpr const char* kCreaTrErrori =
    "SELECT Space$(2) AS Serie, 1000000 AS Numero, Space$(30) AS [Area di Vendita ODL], "
    "Space$(5) AS [Divisa ODL], Space$(2) AS [UM ODL], Space$(30) AS [Area di Vendita Listini], "
    "Space$(5) AS [Divisa Listini], Space$(2) AS [UM Listini] INTO TR_errori;";

struct Rimodella {
    const char* vecchia;
    const char* nuova;
    int32_t tipo;
    std::optional<int32_t> dimensione;
};
constexpr std::array<Rimodella, 8> kRimodella = {{
    {"Serie", "Serie", 10, 2},
    {"Numero", "Numero", 4, std::nullopt},
    {"Area di Vendita ODL", "Area di Vendita Offerta", 10, 15},
    {"Divisa ODL", "Divisa Off", 10, 7},
    {"UM ODL", "UM Off", 10, 5},
    {"Area di Vendita Listini", "Nuova Area di Vendita", 10, 15},
    {"Divisa Listini", "Nuova Divisa", 10, 7},
    {"UM Listini", "Nuova UM", 10, 7},
}};

// The difference record's fields, in the order of TR_Errori's columns.
using CampoDifferenza = std::string DifferenzaArea::*;
constexpr std::array<std::pair<const char*, CampoDifferenza>, 7> kTestiTrErrori = {{
    {"Serie", &DifferenzaArea::serie},
    {"Area di Vendita Offerta", &DifferenzaArea::areaOfferta},
    {"Divisa Off", &DifferenzaArea::divisaOfferta},
    {"UM Off", &DifferenzaArea::umOfferta},
    {"Nuova Area di Vendita", &DifferenzaArea::nuovaArea},
    {"Nuova Divisa", &DifferenzaArea::nuovaDivisa},
    {"Nuova UM", &DifferenzaArea::nuovaUM},
}};

// The order-header fields the check reads, in the table's own order.
constexpr const char* kOrdini =
    "SELECT Serie, Numero, CodiceArea, AreaDescr, AreaDivisa, AreaUM FROM TestateOrdiniFiera ORDER BY rowid";

std::string_view testo(const storage::Value& v) {
    return v.type() == storage::Value::Type::Text ? std::string_view(v.rawText()) : std::string_view();
}

// Trimmed of blanks, then compared exactly: case counts.
bool uguali(std::string_view a, std::string_view b) {
    return core::TrimView(a) == core::TrimView(b);
}

// The area row a seek lands on; nothing found is trovata false.
struct RigaArea {
    bool trovata = false;
    std::string codice, azienda, descrizione, divisa, um;
};

// The seek of AreeDiVendita's index "PrimaryKey" at or after (area code,
// company as it stands, four single blanks). Its result depends on the
// area code alone, so each code is sought once per check.
class CercaArea {
public:
    CercaArea(storage::Database& terminale, const std::string& azienda)
        : aree_(terminale.openTable("AreeDiVendita")), chiave_(6, storage::Value(" ")) {
        aree_.setIndex("PrimaryKey");
        chiave_[1] = storage::Value(azienda);
        codice_ = aree_.fieldIndex("Codice");
        azienda_ = aree_.fieldIndex("Azienda");
        descrizione_ = aree_.fieldIndex("Descrizione");
        divisa_ = aree_.fieldIndex("Divisa");
        um_ = aree_.fieldIndex("UM");
    }
    // The code is sought without its blanks, as it is compared: "001 "
    // finds the rows of "001", not the first row after them.
    const RigaArea& operator()(std::string_view codiceArea) {
        codiceArea = core::TrimView(codiceArea);
        const auto it = trovate_.find(codiceArea);
        if (it != trovate_.end())
            return it->second;
        chiave_[0] = storage::Value(codiceArea);
        aree_.seek(">=", chiave_);
        RigaArea r;
        if (!aree_.noMatch() && !aree_.eof()) {
            r.trovata = true;
            r.codice = aree_.field(codice_).textOr("");
            r.azienda = aree_.field(azienda_).textOr("");
            r.descrizione = aree_.field(descrizione_).textOr("");
            r.divisa = aree_.field(divisa_).textOr("");
            r.um = aree_.field(um_).textOr("");
        }
        return trovate_.emplace(std::string(codiceArea), std::move(r)).first->second;
    }

private:
    storage::TableRecordset aree_;
    std::vector<storage::Value> chiave_;
    int codice_, azienda_, descrizione_, divisa_, um_;
    std::map<std::string, RigaArea, std::less<>> trovate_;
};

// The order number as a 32-bit integer; none when it is no such number,
// the row being stored without it.
std::optional<int32_t> numeroOrdine(const storage::Value& numero, const std::string& serie,
                                    std::vector<std::string>& avvisi) {
    if (numero.isNull())
        return 0;
    core::SkipOnError err;
    int32_t n = 0;
    if (err.step([&] { n = core::CLng(numero.toDouble()); }))
        return n;
    avvisi.push_back(serie + "/" + numero.toText() + " Numero: " + err.description());
    return std::nullopt;
}

// Every order header against the area row at or after its key.
std::vector<DifferenzaArea> confronta(storage::Database& terminale, storage::Database& azienda,
                                      const std::string& codiceAzienda, std::vector<std::string>& avvisi) {
    enum { Serie, Numero, Area, Descr, Divisa, UM };
    CercaArea cerca(terminale, codiceAzienda);
    std::vector<DifferenzaArea> differenze;
    for (auto rs = azienda.openQuery(kOrdini); !rs.eof(); rs.moveNext()) {
        const RigaArea& a = cerca(testo(rs.field(Area)));
        const auto descr = testo(rs.field(Descr)), divisa = testo(rs.field(Divisa)), um = testo(rs.field(UM));
        if (a.trovata && uguali(a.codice, testo(rs.field(Area))) && uguali(a.azienda, codiceAzienda) &&
            uguali(a.divisa, divisa) && uguali(a.um, um) && uguali(a.descrizione, descr))
            continue;
        DifferenzaArea d;
        d.serie = rs.field(Serie).textOr("");
        d.numero = numeroOrdine(rs.field(Numero), d.serie, avvisi);
        d.areaOfferta = descr;
        d.divisaOfferta = divisa;
        d.umOfferta = um;
        d.nuovaArea = a.trovata ? a.descrizione : " ";
        d.nuovaDivisa = a.trovata ? a.divisa : " ";
        d.nuovaUM = a.trovata ? a.um : " ";
        differenze.push_back(std::move(d));
    }
    return differenze;
}

// TR_Errori made, reshaped and filled; the caller holds the transaction.
void ricostruisciTrErrori(storage::Database& db, const std::vector<DifferenzaArea>& differenze,
                          std::vector<std::string>& avvisi) {
    auto& shell = core::Shell();
    if (db.tableExists("TR_Errori"))
        db.execute("drop table tr_errori");
    core::G().TestoSql = kCreaTrErrori;
    shell.EseguiSql(db, core::G().TestoSql);
    db.execute("delete from tr_errori");
    for (const auto& r : kRimodella) {
        shell.ModificaCampoTabella(db, "TR_Errori", "DELETE", r.vecchia, std::nullopt, std::nullopt);
        shell.ModificaCampoTabella(db, "TR_Errori", "APPEND", r.nuova, r.tipo, r.dimensione);
    }
    // Each column that refuses "" is made to take it; one the shell cannot
    // change is passed over, as the old procedure went on past it.
    core::SkipOnError err;
    for (const auto& colonna : db.fieldNames("TR_Errori")) {
        err.step([&] {
            if (!db.fieldProperty("TR_Errori", colonna, "AllowZeroLength").toInt())
                shell.ImpostaProprietaCampo(db, "TR_Errori", colonna, "AllowZeroLength",
                                            storage::Value(true));
        });
    }
    auto rs = db.openTable("TR_Errori");
    const int numero = rs.fieldIndex("Numero");
    std::array<int, kTestiTrErrori.size()> colonne{};
    for (std::size_t i = 0; i < kTestiTrErrori.size(); ++i)
        colonne[i] = rs.fieldIndex(kTestiTrErrori[i].first);
    for (const auto& d : differenze) {
        rs.addNew();
        if (d.numero)
            rs.setField(numero, static_cast<std::int64_t>(*d.numero));
        // A value the column cannot take is left out of its row, and the
        // row is still stored.
        for (std::size_t i = 0; i < kTestiTrErrori.size(); ++i) {
            err.clear();
            if (!err.step([&] { rs.setField(colonne[i], d.*kTestiTrErrori[i].second); }))
                avvisi.push_back(d.serie + "/" + (d.numero ? std::to_string(*d.numero) : std::string("?")) +
                                 " " + kTestiTrErrori[i].first + ": " + err.description());
        }
        rs.update();
    }
    rs.close();
}

// ---- labels --------------------------------------------------------------------

constexpr const char* kCreaEtichetteOrdini =
    "SELECT Space$(20) AS Ordine, Space$(255) AS Cliente INTO TR_Etichette;";
constexpr const char* kCreaEtichetteArticoli =
    "SELECT Space$(30) AS Articolo, Space$(20) AS Colore, Space$(9) AS Serie, Space$(9) AS Serial, "
    "Space$(9) AS SerialSerie INTO TR_Etichette;";

std::shared_ptr<storage::Database> apriDatabaseLavoro() {
    return storage::Database::open(platform::resolvePath(kDatabaseLavoro));
}

// The steps both builders share, inside the caller's transaction: the old
// table dropped, TestoSql of entry run (a failure is passed over, and
// reported), the new table made and emptied.
void rifaiEtichette(storage::Database& db, const char* creazione, EsitoEtichette& esito) {
    auto& shell = core::Shell();
    auto& g = core::G();
    if (db.tableExists("TR_Etichette"))
        db.execute("DROP TABLE TR_Etichette");
    if (!core::Trim(g.TestoSql).empty()) {
        core::SkipOnError err;
        if (!err.step([&] { shell.EseguiSql(db, g.TestoSql); }))
            esito.erroreTesto = err.error();
    }
    // TestoSql may still hold the make-table a builder left there: the
    // table it made gives way to this builder's own layout.
    if (db.tableExists("TR_Etichette"))
        db.execute("DROP TABLE TR_Etichette");
    g.TestoSql = creazione;
    shell.EseguiSql(db, g.TestoSql);
    db.execute("DELETE FROM TR_Etichette");
}

// With several companies a label without colour names the company, so that
// serials of two companies do not read alike.
void NomeAziendaNeiSerial(const std::string& colore, std::string& serial, std::string& serialSerie) {
    if (!core::Trim(colore).empty())
        return;
    core::SkipOnError err;
    err.step([&] {
        if (core::Shell().ContaAziende() > 1) {
            serial += core::G().AziendaSelezionata;
            serialSerie += core::G().AziendaSelezionata;
        }
    });
}

int64_t contaEtichette(storage::Database& db) {
    auto rs = db.openQuery("SELECT COUNT(*) FROM TR_Etichette");
    return rs.field(0).intOr(0);
}

}  // namespace

EsitoControlloAree ControllaAreeDiVendita(const std::function<void()>& mostraEsito,
                                          std::int64_t attesaMassimaMs) {
    auto& g = core::G();
    EsitoControlloAree esito;
    const std::string testoPrima = g.TestoSql;
    // Each try reads and rebuilds as one piece: a try that meets another
    // station's lock leaves nothing behind and starts again from the reading.
    esito.errore = core::LeaveOnError([&] {
        model::AttendiDatabaseLibero(
            "Controllo Aree di Vendita",
            [&] {
                esito = {};
                g.TestoSql = testoPrima;
                // The terminal database is only read: a read-only file is no
                // failure of the check.
                auto terminale = storage::Database::open(
                    platform::resolvePath(platform::joinWindowsPath(g.PercorsoApplicazione, "terminal.mdb")),
                    {.readOnly = true});
                auto azienda = storage::Database::open(EsitoControlli::databaseAzienda(g.AziendaSelezionata));
                {
                    // One read transaction on each file: the orders and the
                    // areas are read as one state, under one lock each
                    // instead of one per row.
                    storage::Transaction letturaTerminale(*terminale), letturaAzienda(*azienda);
                    esito.differenze = confronta(*terminale, *azienda, g.AziendaSelezionata, esito.avvisi);
                    letturaAzienda.commit();
                    letturaTerminale.commit();
                }
                terminale->close();
                if (esito.differenze.empty())
                    return;
                storage::Transaction t(*azienda);
                ricostruisciTrErrori(*azienda, esito.differenze, esito.avvisi);
                t.commit();
                azienda->close();
                esito.tabellaRicostruita = true;
            },
            attesaMassimaMs);
    });
    if (esito.errore) {
        g.TestoSql = testoPrima;
        esito.differenze.clear();
        esito.avvisi.clear();
        esito.tabellaRicostruita = false;
        return esito;
    }
    if (!esito.tabellaRicostruita)
        return esito;
    g.TestoSql = kQueryTrErrori;
    if (mostraEsito)
        mostraEsito();
    return esito;
}

EsitoEtichette PreparaEtichetteOrdini(std::int64_t attesaMassimaMs) {
    EsitoEtichette esito;
    bool aperto = false;
    esito.errore = core::LeaveOnError([&] {
        model::AttendiDatabaseLibero(
            "Etichette ordini",
            [&] {
                esito.erroreTesto.reset();
                auto db = apriDatabaseLavoro();
                aperto = true;
                storage::Transaction t(*db);
                rifaiEtichette(*db, kCreaEtichetteOrdini, esito);
                t.commit();
                esito.righe = contaEtichette(*db);
            },
            attesaMassimaMs);
    });
    if (aperto)
        core::G().TestoSql = kCreaEtichetteOrdini;
    return esito;
}

std::optional<Error> EtichetteOltreIlMassimo(int32_t righePerCopia, int32_t copie) {
    if (righePerCopia <= 0 || copie <= 0)
        return std::nullopt;
    const std::int64_t etichette = std::int64_t(righePerCopia) * copie;
    if (etichette <= kMassimoEtichette)
        return std::nullopt;
    return Error(errnum::Overflow, std::to_string(righePerCopia) + " rows x " + std::to_string(copie) +
                                       " copies make " + std::to_string(etichette) +
                                       " labels, more than the " + std::to_string(kMassimoEtichette) +
                                       " a label printer prints in a day: nothing built");
}

EsitoEtichette PreparaEtichetteArticoli(std::string& articolo, std::string& colore, std::string& serie,
                                        std::string& serial, std::string& serialSerie, int32_t righePerCopia,
                                        int32_t copie, std::int64_t attesaMassimaMs) {
    EsitoEtichette esito;
    // Refused before anything is opened or changed, the caller's texts too.
    if ((esito.errore = EtichetteOltreIlMassimo(righePerCopia, copie)))
        return esito;
    auto& g = core::G();
    const std::array<std::pair<const char*, const std::string*>, 5> valori = {{
        {"Articolo", &articolo},
        {"Colore", &colore},
        {"Serie", &serie},
        {"Serial", &serial},
        {"SerialSerie", &serialSerie},
    }};
    bool aperto = false;
    esito.errore = core::LeaveOnError([&] {
        model::AttendiDatabaseLibero(
            "Etichette articoli",
            [&] {
                esito.erroreTesto.reset();
                auto db = apriDatabaseLavoro();
                if (!aperto)
                    NomeAziendaNeiSerial(colore, serial, serialSerie);
                aperto = true;
                storage::Transaction t(*db);
                rifaiEtichette(*db, kCreaEtichetteArticoli, esito);
                auto rs = db->openTable("TR_Etichette");
                std::array<int, valori.size()> colonne{};
                for (std::size_t i = 0; i < valori.size(); ++i)
                    colonne[i] = rs.fieldIndex(valori[i].first);
                for (int32_t c = 0; c < copie; ++c) {
                    for (int32_t r = 0; r < righePerCopia; ++r) {
                        rs.addNew();
                        for (std::size_t i = 0; i < valori.size(); ++i)
                            rs.setField(colonne[i], *valori[i].second);
                        rs.update();
                    }
                }
                rs.close();
                t.commit();
                esito.righe = contaEtichette(*db);
            },
            attesaMassimaMs);
    });
    if (aperto)
        g.TestoSql = kCreaEtichetteArticoli;
    return esito;
}

}  // namespace kaldu::printing
