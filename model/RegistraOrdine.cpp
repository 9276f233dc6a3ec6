// Order registration: the header row of TestateOrdiniFiera added or
// replaced, a new number taken while a new order's number is in use, and
// the order's rows of RigheOrdiniFiera replaced by the lines in memory.
//
// Header and lines are written in one transaction: the old lines are
// deleted before the new ones are written, so without it a failure half way
// would lose the order's lines. Everything that can be refused by
// conversion (the event code, every price) is converted before the database
// is touched.
#include "model/RegistraOrdine.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Transaction.h"

#include <array>
#include <vector>

namespace kaldu::model {

namespace {

using storage::TableRecordset;
using storage::Value;

// What the columns are filled from, worked out once per registration.
struct DatiRegistrazione {
    explicit DatiRegistrazione(const Ordine& o) : ordine(o) {}
    const Ordine& ordine;
    int32_t manifestazione = 0;
    std::string dataCreazione;
    bool conDataConsegna = false;  // the QUERLO company keeps the delivery date
    bool tagliaArticolo = false;   // type 2: the article code ends at a carriage return
    const RigaOrdine* primaRiga = nullptr;
};

struct ColonnaTestata {
    const char* nome;
    Value (*valore)(const DatiRegistrazione&);
};

// TestateOrdiniFiera, in the order the columns are assigned.
const std::array<ColonnaTestata, 26> kTestata = {{
    {"Manifestazione", [](const DatiRegistrazione& d) { return Value(d.manifestazione); }},
    {"Serie", [](const DatiRegistrazione& d) { return Value(d.ordine.serie); }},
    {"Numero", [](const DatiRegistrazione& d) { return Value(d.ordine.Numero); }},
    {"Data", [](const DatiRegistrazione& d) { return Value(d.ordine.Data); }},
    {"CodiceCliente", [](const DatiRegistrazione& d) { return Value(d.ordine.CodiceCliente); }},
    {"CodiceAgente", [](const DatiRegistrazione& d) { return Value(d.ordine.CodiceAgente); }},
    {"CodiceArea", [](const DatiRegistrazione& d) { return Value(d.ordine.codiceArea); }},
    {"CodicePagamento", [](const DatiRegistrazione& d) { return Value(d.ordine.CodicePagamento); }},
    {"CodiceSpedizioniere", [](const DatiRegistrazione& d) { return Value(d.ordine.CodiceSpedizioniere); }},
    {"Classificazione", [](const DatiRegistrazione& d) { return Value(d.ordine.Classificazione); }},
    {"Attenzione1", [](const DatiRegistrazione& d) { return Value(d.ordine.Attenzione1); }},
    {"Attenzione2", [](const DatiRegistrazione& d) { return Value(d.ordine.Attenzione2); }},
    {"Note", [](const DatiRegistrazione& d) { return Value(d.ordine.note + " "); }},
    {"DaRettificare", [](const DatiRegistrazione& d) { return Value(d.ordine.DaRettificare); }},
    {"Gratuito", [](const DatiRegistrazione& d) { return Value(d.ordine.Gratuito); }},
    {"Produzione", [](const DatiRegistrazione& d) { return Value(d.ordine.Produzione); }},
    {"Linea", [](const DatiRegistrazione& d) { return Value(d.ordine.Linea); }},
    {"datacreazione", [](const DatiRegistrazione& d) { return Value(d.dataCreazione); }},
    {"CodiceDestinazione", [](const DatiRegistrazione& d) { return Value(d.ordine.CodiceDestinazione); }},
    {"Filler", [](const DatiRegistrazione& d) { return Value(d.ordine.Filler); }},
    {"CodiceOperatore", [](const DatiRegistrazione& d) { return Value(d.ordine.codiceOperatore); }},
    {"RiferimentoCliente", [](const DatiRegistrazione& d) { return Value(d.ordine.RiferimentoCliente); }},
    {"DataConsegna",
     [](const DatiRegistrazione& d) {
         return Value(d.conDataConsegna ? d.ordine.DataConsegna : std::string());
     }},
    {"AreaDescr", [](const DatiRegistrazione& d) { return Value(d.ordine.AreaDescr); }},
    {"AreaDivisa", [](const DatiRegistrazione& d) { return Value(d.primaRiga->L_Divisa); }},
    {"AreaUM", [](const DatiRegistrazione& d) { return Value(d.primaRiga->L_Um); }},
}};

// RigheOrdiniFiera, in the order the columns are assigned.
enum ColonnaRiga {
    cManifestazione,
    cSerie,
    cNumero,
    cRiga,
    cArticolo,
    cColore,
    cSerieTipo,
    cCodiceCosto,
    cTipoColore,
    cUm,
    cQta,
    cPrezzo,
    cL_Collezione,
    cL_Raggr,
    cL_Divisa,
    cL_Um,
    kColonneRiga
};
const std::array<const char*, kColonneRiga> kRiga = {
    "Manifestazione", "Serie", "Numero", "Riga",   "Articolo",     "Colore",  "SerieTipo", "CodiceCosto",
    "TipoColore",     "Um",    "Qta",    "Prezzo", "L_Collezione", "L_Raggr", "L_Divisa",  "L_Um"};

// A cost code or colour type made only of blanks is stored as one blank.
std::string unBlancoSeVuoto(const std::string& s) {
    return core::Trim(s).empty() ? std::string(" ") : s;
}

// For a company of type 2 the article code is what comes before the first
// carriage return, trimmed; the rest of the text is the article's note.
std::string articolo(const std::string& a, bool taglia) {
    if (!taglia)
        return a;
    const auto cr = a.find('\r');
    return cr == std::string::npos ? a : core::Trim(a.substr(0, cr));
}

// The price arrives as typed; it must be a number by the regional rules.
double prezzo(const RigaOrdine& r, int32_t posizione) {
    if (!core::IsNumeric(r.prezzo))
        throw Error(errnum::TypeMismatch, "Type mismatch: the price \"" + r.prezzo + "\" of line " +
                                              std::to_string(posizione) + " is not a number");
    return core::CDbl(r.prezzo);
}

// The number NuovoNumeroOrdine gives: decimal digits of a 32-bit number.
int32_t numeroDa(const std::string& testo) {
    const std::string t = core::Trim(testo);
    bool cifre = !t.empty() && t.size() <= 10;
    for (char c : t)
        cifre = cifre && c >= '0' && c <= '9';
    if (!cifre || std::stoll(t) > INT32_MAX)
        throw Error(errnum::TypeMismatch,
                    "Type mismatch: the new order number \"" + testo + "\" is not an order number");
    return int32_t(std::stoll(t));
}

void modifica(TableRecordset& rs) {
    for (int tentativo = 1;; ++tentativo) {
        try {
            rs.edit();
            return;
        } catch (const Error&) {
            if (tentativo >= kMaxTentativiModifica)
                throw;
            platform::currentClock().sleepMs(kPausaTentativoModificaMs);
        }
    }
}

// Adds or replaces the header row; gives new orders a free number.
void scriviTestata(storage::Database& db, Ordine& o, const DatiRegistrazione& d,
                   const FonteNumeroOrdine& nuovoNumero) {
    const bool nuovo = o.FUNZIONE_ODL == "ADD";
    TableRecordset rs = db.openTable("TestateOrdiniFiera");
    std::array<int, kTestata.size()> ordinali{};
    for (std::size_t i = 0; i < kTestata.size(); ++i)
        ordinali[i] = rs.fieldIndex(kTestata[i].nome);
    const int colNumero = rs.fieldIndex("Numero");

    int ripetizioni = 0;
    auto ancoraUnaVolta = [&] {
        if (++ripetizioni > kMaxNuoviNumeri)
            throw Error(errnum::DuplicateKey, "The order " + o.serie + "/" + std::to_string(o.Numero) +
                                                  " could not be stored: its key was still taken after " +
                                                  std::to_string(kMaxNuoviNumeri) + " tries");
    };
    for (;;) {
        rs.setIndex("Primarykey");
        if (nuovo) {
            rs.addNew();
        } else {
            rs.seek("=", {Value(d.manifestazione), Value(o.serie), Value(o.Numero)});
            if (rs.noMatch())
                rs.addNew();
            else
                modifica(rs);
        }
        for (std::size_t i = 0; i < kTestata.size(); ++i)
            rs.setField(ordinali[i], kTestata[i].valore(d));
        for (;;) {
            try {
                rs.update();
                rs.close();
                return;
            } catch (const Error& e) {
                if (e.number() != errnum::DuplicateKey)
                    throw;
            }
            ancoraUnaVolta();
            if (!nuovo)
                break;  // another writer stored the key meanwhile: look it up again
            o.Numero = numeroDa(nuovoNumero(o));
            rs.setField(colNumero, Value(o.Numero));
        }
    }
}

void scriviRighe(storage::Database& db, const Ordine& o, const DatiRegistrazione& d,
                 const std::vector<std::shared_ptr<RigaOrdine>>& righe, const std::vector<double>& prezzi) {
    db.execute("DELETE FROM RigheOrdiniFiera WHERE Manifestazione = ?1 AND Serie = ?2 AND Numero = ?3",
               {Value(d.manifestazione), Value(o.serie), Value(o.Numero)});
    TableRecordset rs = db.openTable("RigheOrdiniFiera");
    std::array<int, kColonneRiga> c{};
    for (int i = 0; i < kColonneRiga; ++i)
        c[i] = rs.fieldIndex(kRiga[i]);
    int32_t contatore = 1;
    for (const auto& r : righe) {
        rs.addNew();
        rs.setField(c[cManifestazione], Value(d.manifestazione));
        rs.setField(c[cSerie], o.serie);
        rs.setField(c[cNumero], Value(o.Numero));
        rs.setField(c[cRiga], Value(contatore));
        rs.setField(c[cArticolo], articolo(r->articolo, d.tagliaArticolo));
        rs.setField(c[cColore], r->colore);
        rs.setField(c[cSerieTipo], r->SerieTipo + " ");
        rs.setField(c[cCodiceCosto], unBlancoSeVuoto(r->CodiceCosto));
        rs.setField(c[cTipoColore], unBlancoSeVuoto(r->TipoColore));
        rs.setField(c[cUm], r->UM);
        rs.setField(c[cQta], Value(r->Qta));
        rs.setField(c[cPrezzo], Value(prezzi[std::size_t(contatore - 1)]));
        rs.setField(c[cL_Collezione], r->L_Collezione);
        rs.setField(c[cL_Raggr], r->L_Raggr);
        rs.setField(c[cL_Divisa], r->L_Divisa);
        rs.setField(c[cL_Um], r->L_Um);
        rs.update();
        ++contatore;
    }
    rs.close();
}

}  // namespace

void ScriviOrdine(Ordine& ordine, const AziendaInLavoro& azienda, const FonteNumeroOrdine& nuovoNumero) {
    // Refusals that need no database come first.
    const auto righe = ordine.RigheOrdine()->NewEnum();
    DatiRegistrazione d{ordine};
    d.manifestazione = core::CLng(ordine.CodiceManifestazione);
    d.dataCreazione = TestoDataOra(ordine.DataCreazione);
    d.conDataConsegna = core::UCase(core::Left(azienda.RagioneSociale, 6)) == "QUERLO";
    d.tagliaArticolo = azienda.Tipologia == 2;
    d.primaRiga = ordine.RigheOrdine()->Item(1).get();  // an order without lines: error 5
    std::vector<double> prezzi;
    prezzi.reserve(righe.size());
    for (std::size_t i = 0; i < righe.size(); ++i)
        prezzi.push_back(prezzo(*righe[i], int32_t(i + 1)));

    auto db = storage::Database::open(platform::resolvePath(ordine.DbName));
    const int32_t numeroIniziale = ordine.Numero;
    try {
        storage::Transaction tr(*db);
        scriviTestata(*db, ordine, d, nuovoNumero);
        scriviRighe(*db, ordine, d, righe, prezzi);
        tr.commit();
    } catch (...) {
        ordine.Numero = numeroIniziale;
        throw;
    }
}

// ------------------------------------------------ the application's entry

namespace {

// AziendaSelezionata in the application's list of companies.
AziendaInLavoro aziendaInLavoro() {
    const std::string& codice = core::G().AziendaSelezionata;
    const auto aziende = Applicazione().Aziende();
    const auto azienda = aziende ? aziende->Item(codice) : nullptr;
    if (!azienda)
        throw Error(errnum::InvalidProcedureCall,
                    "The company in work \"" + codice + "\" is not in the list of companies");
    return {azienda->RagioneSociale, azienda->Tipologia};
}

}  // namespace

std::optional<Error> Ordine::Registra() {
    auto errore = core::LeaveOnError([&] {
        ScriviOrdine(*this, aziendaInLavoro(),
                     [](const Ordine& o) { return core::Shell().NuovoNumeroOrdine(o); });
    });
    if (errore)
        platform::showMessageBox(errore->what(), core::kTitoloApplicazione, platform::MB_OK);
    return errore;
}

}  // namespace kaldu::model
