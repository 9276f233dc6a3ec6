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
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/RecordFields.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Transaction.h"

#include <cmath>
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

// A header row of TestateOrdiniFiera as the registration stores it.
struct TestataRegistrata {
    int32_t Manifestazione = 0;
    std::string Serie;
    int32_t Numero = 0;
    std::string Data, CodiceCliente, CodiceAgente, CodiceArea, CodicePagamento, CodiceSpedizioniere;
    std::string Classificazione, Attenzione1, Attenzione2, Note;
    bool DaRettificare = false, Gratuito = false, Produzione = false;
    std::string Linea, datacreazione, CodiceDestinazione, Filler, CodiceOperatore, RiferimentoCliente;
    std::string DataConsegna, AreaDescr, AreaDivisa, AreaUM;
};

// TestateOrdiniFiera, in the order the columns are assigned.
const CampiRecord<TestataRegistrata>& campiTestata() {
    using T = TestataRegistrata;
    static const CampiRecord<T> c = {
        {"Manifestazione", &T::Manifestazione},
        {"Serie", &T::Serie},
        {"Numero", &T::Numero},
        {"Data", &T::Data},
        {"CodiceCliente", &T::CodiceCliente},
        {"CodiceAgente", &T::CodiceAgente},
        {"CodiceArea", &T::CodiceArea},
        {"CodicePagamento", &T::CodicePagamento},
        {"CodiceSpedizioniere", &T::CodiceSpedizioniere},
        {"Classificazione", &T::Classificazione},
        {"Attenzione1", &T::Attenzione1},
        {"Attenzione2", &T::Attenzione2},
        {"Note", &T::Note},
        {"DaRettificare", &T::DaRettificare},
        {"Gratuito", &T::Gratuito},
        {"Produzione", &T::Produzione},
        {"Linea", &T::Linea},
        {"datacreazione", &T::datacreazione},
        {"CodiceDestinazione", &T::CodiceDestinazione},
        {"Filler", &T::Filler},
        {"CodiceOperatore", &T::CodiceOperatore},
        {"RiferimentoCliente", &T::RiferimentoCliente},
        {"DataConsegna", &T::DataConsegna},
        {"AreaDescr", &T::AreaDescr},
        {"AreaDivisa", &T::AreaDivisa},
        {"AreaUM", &T::AreaUM},
    };
    return c;
}

// A line row of RigheOrdiniFiera as the registration stores it.
struct RigaRegistrata {
    int32_t Manifestazione = 0;
    std::string Serie;
    int32_t Numero = 0;
    int32_t Riga = 0;
    std::string Articolo, Colore, SerieTipo, CodiceCosto, TipoColore, Um;
    double Qta = 0;
    double Prezzo = 0;
    std::string L_Collezione, L_Raggr, L_Divisa, L_Um;
};

// RigheOrdiniFiera, in the order the columns are assigned.
const CampiRecord<RigaRegistrata>& campiRiga() {
    using R = RigaRegistrata;
    static const CampiRecord<R> c = {
        {"Manifestazione", &R::Manifestazione},
        {"Serie", &R::Serie},
        {"Numero", &R::Numero},
        {"Riga", &R::Riga},
        {"Articolo", &R::Articolo},
        {"Colore", &R::Colore},
        {"SerieTipo", &R::SerieTipo},
        {"CodiceCosto", &R::CodiceCosto},
        {"TipoColore", &R::TipoColore},
        {"Um", &R::Um},
        {"Qta", &R::Qta},
        {"Prezzo", &R::Prezzo},
        {"L_Collezione", &R::L_Collezione},
        {"L_Raggr", &R::L_Raggr},
        {"L_Divisa", &R::L_Divisa},
        {"L_Um", &R::L_Um},
    };
    return c;
}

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

// The price arrives as typed; it must be a number by the regional rules,
// and one the Currency column can hold, decided on the digits typed. The
// quantity, for its Double column, must be a finite number.
double prezzo(const RigaOrdine& r, int32_t posizione) {
    const std::string riga = " of line " + std::to_string(posizione);
    if (!core::IsNumeric(r.prezzo))
        throw Error(errnum::TypeMismatch,
                    "Type mismatch: the price \"" + r.prezzo + "\"" + riga + " is not a number");
    if (!core::FitsCurrency(r.prezzo))
        throw Error(errnum::Overflow,
                    "Overflow: the price \"" + r.prezzo + "\"" + riga +
                        " is beyond the range of a currency value (-922.337.203.685.477,5808 to "
                        "922.337.203.685.477,5807)");
    if (!std::isfinite(r.Qta))
        throw Error(errnum::Overflow, "Overflow: the quantity" + riga + " is not a finite number");
    // The column holds a double, whose steps near the ends are an eighth:
    // the nearest double to an end lies beyond it (...477,625), so such a
    // price is stored as the nearest double within the range (...477,5),
    // which a Currency reader of the column can still take.
    const double v = core::CDbl(r.prezzo);
    constexpr double kPrimoOltre = 922337203685477.625;
    return std::fabs(v) < kPrimoOltre ? v : std::nextafter(v, 0.0);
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

// The header row of the order.
TestataRegistrata testata(const Ordine& o, const DatiRegistrazione& d) {
    TestataRegistrata t;
    t.Manifestazione = d.manifestazione;
    t.Serie = o.serie;
    t.Numero = o.Numero;
    t.Data = o.Data;
    t.CodiceCliente = o.CodiceCliente;
    t.CodiceAgente = o.CodiceAgente;
    t.CodiceArea = o.codiceArea;
    t.CodicePagamento = o.CodicePagamento;
    t.CodiceSpedizioniere = o.CodiceSpedizioniere;
    t.Classificazione = o.Classificazione;
    t.Attenzione1 = o.Attenzione1;
    t.Attenzione2 = o.Attenzione2;
    t.Note = o.note + " ";
    t.DaRettificare = o.DaRettificare;
    t.Gratuito = o.Gratuito;
    t.Produzione = o.Produzione;
    t.Linea = o.Linea;
    t.datacreazione = d.dataCreazione;
    t.CodiceDestinazione = o.CodiceDestinazione;
    t.Filler = o.Filler;
    t.CodiceOperatore = o.codiceOperatore;
    t.RiferimentoCliente = o.RiferimentoCliente;
    t.DataConsegna = d.conDataConsegna ? o.DataConsegna : std::string();
    t.AreaDescr = o.AreaDescr;
    t.AreaDivisa = d.primaRiga->L_Divisa;
    t.AreaUM = d.primaRiga->L_Um;
    return t;
}

// Adds or replaces the header row; gives new orders a free number.
void scriviTestata(storage::Database& db, Ordine& o, const DatiRegistrazione& d,
                   const FonteNumeroOrdine& nuovoNumero) {
    const bool nuovo = o.FUNZIONE_ODL == "ADD";
    TableRecordset rs = db.openTable("TestateOrdiniFiera");
    const auto ordinali = ordinaliCampi(rs, campiTestata());
    TestataRegistrata riga = testata(o, d);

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
        riga.Numero = o.Numero;
        scriviCampi(rs, riga, campiTestata(), ordinali);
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
            riga.Numero = o.Numero;
            scriviCampi(rs, riga, campiTestata(), ordinali);  // the failed Update kept the buffer
        }
    }
}

void scriviRighe(storage::Database& db, const Ordine& o, const DatiRegistrazione& d,
                 const std::vector<std::shared_ptr<RigaOrdine>>& righe, const std::vector<double>& prezzi) {
    db.execute("DELETE FROM RigheOrdiniFiera WHERE Manifestazione = ?1 AND Serie = ?2 AND Numero = ?3",
               {Value(d.manifestazione), Value(o.serie), Value(o.Numero)});
    TableRecordset rs = db.openTable("RigheOrdiniFiera");
    const auto ordinali = ordinaliCampi(rs, campiRiga());
    // One row buffer for every line: its texts keep their capacity.
    RigaRegistrata riga;
    riga.Manifestazione = d.manifestazione;
    riga.Serie = o.serie;
    riga.Numero = o.Numero;
    int32_t contatore = 1;
    for (const auto& r : righe) {
        riga.Riga = contatore;
        riga.Articolo = articolo(r->articolo, d.tagliaArticolo);
        riga.Colore = r->colore;
        riga.SerieTipo = r->SerieTipo + " ";
        riga.CodiceCosto = unBlancoSeVuoto(r->CodiceCosto);
        riga.TipoColore = unBlancoSeVuoto(r->TipoColore);
        riga.Um = r->UM;
        riga.Qta = r->Qta;
        riga.Prezzo = prezzi[std::size_t(contatore - 1)];
        riga.L_Collezione = r->L_Collezione;
        riga.L_Raggr = r->L_Raggr;
        riga.L_Divisa = r->L_Divisa;
        riga.L_Um = r->L_Um;
        rs.addNew();
        scriviCampi(rs, riga, campiRiga(), ordinali);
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

    // A database another process holds locked (a synchronisation) is
    // waited for; each try is one transaction, undone whole when it fails.
    const int32_t numeroIniziale = ordine.Numero;
    AttendiDatabaseLibero("Registrazione ordine", [&] {
        auto db = storage::Database::open(platform::resolvePath(ordine.DbName));
        try {
            storage::Transaction tr(*db);
            scriviTestata(*db, ordine, d, nuovoNumero);
            scriviRighe(*db, ordine, d, righe, prezzi);
            tr.commit();
        } catch (...) {
            ordine.Numero = numeroIniziale;
            throw;
        }
    });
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
