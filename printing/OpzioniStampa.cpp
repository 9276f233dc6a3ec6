// The offer print options: entries, states, the record and the save.
#include "printing/OpzioniStampa.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "model/ParametriStampa.h"
#include "platform/Regional.h"

#include <set>

namespace kaldu::printing {

namespace {

using P = model::ParametriStampa;

// Position is the link: element i goes with indirizzi[i] in both mostra and copia, so changing the
// order here moves addresses to other fields.
constexpr std::array<std::string P::*, 16> kIndirizzi = {
    &P::indirizzo1,  &P::Indirizzo2,  &P::Indirizzo3,  &P::Indirizzo4,  &P::Indirizzo5,  &P::Indirizzo6,
    &P::Indirizzo7,  &P::Indirizzo8,  &P::Indirizzo9,  &P::Indirizzo10, &P::Indirizzo11, &P::Indirizzo12,
    &P::Indirizzo13, &P::Indirizzo14, &P::Indirizzo15, &P::Indirizzo16,
};
// Matched by position with consegne, as above: consegne[2] is ConsegnaIng1.
constexpr std::array<std::string P::*, 10> kConsegne = {
    &P::ConsegnaIta1, &P::ConsegnaIta2, &P::ConsegnaIng1, &P::ConsegnaIng2, &P::ConsegnaTed1,
    &P::ConsegnaTed2, &P::ConsegnaFra1, &P::ConsegnaFra2, &P::ConsegnaSpa1, &P::ConsegnaSpa2,
};
using V = ValoriOpzioniStampa;
// One table serves both directions, mostra copying from record to form and copia from form to
// record, so a pair added here is handled by both.
constexpr std::array<std::pair<bool V::*, bool P::*>, 8> kCaselle = {{
    {&V::Pagamento, &P::Pagamento},
    {&V::Resa, &P::Resa},
    {&V::Spedizioniere, &P::Spedizioniere},
    {&V::PagamentoCamp, &P::PagamentoCamp},
    {&V::SpedizioniereCamp, &P::SpedizioniereCamp},
    {&V::agente, &P::agente},
    {&V::DesArticolo, &P::DesArticolo},
    {&V::TotaleOrdine, &P::TotaleOrdine},
}};

// The description of line `codice` among the lines of company `azienda`;
// nothing when either is not found.
std::optional<std::string> descrizioneLinea(const std::string& azienda, const std::string& codice) {
    // A null at one step is carried to the next, so a missing list, company or line ends in the
    // same empty result, and carica then lists no entry for it.
    auto aziende = model::Applicazione().Aziende();
    auto a = aziende ? aziende->Item(azienda) : nullptr;
    auto linee = a ? a->Linee() : nullptr;
    auto l = linee ? linee->Item(codice) : nullptr;
    if (!l)
        return std::nullopt;
    return l->Descrizione;
}

// A margin's text as a number: empty is 0, anything else must be a number
// in the regional format.
std::optional<double> margine(const std::string& testo, const core::NumberFormat& nf) {
    if (core::Trim(testo).empty())
        return 0.0;
    // The empty result marks text that is not a number: conferma refuses to save it, while copia
    // keeps the margin the record had.
    if (!core::IsNumeric(testo, nf))
        return std::nullopt;
    return core::CDbl(testo, nf);
}

}  // namespace

model::ParametriStampa& ParametriStampaCorrenti() {
    // A reference to the pointer held in the globals, so the record made on first use stays there
    // and later calls work on the same one.
    auto& p = core::G().ParametriStampaCorrenti;
    if (!p)
        p = std::make_shared<model::ParametriStampa>();
    return *p;
}

core::NumberFormat FormatoNumeriRegionale() {
    const auto r = platform::regionalSettings();
    core::NumberFormat nf;
    // A separator that is not exactly one char long leaves the default of NumberFormat in place.
    if (r.decimalSeparator.size() == 1)
        nf.decimal = r.decimalSeparator[0];
    // A thousands separator equal to the decimal one is not taken over, since the two could not be
    // told apart when a number is read.
    if (r.thousandsSeparator.size() == 1 && r.thousandsSeparator != r.decimalSeparator)
        nf.thousands = r.thousandsSeparator[0];
    return nf;
}

ValoriOpzioniStampa OpzioniStampa::mostra(const model::ParametriStampa& p, const core::NumberFormat& nf) {
    ValoriOpzioniStampa v;
    v.Intestazione = p.Intestazione;
    for (std::size_t i = 0; i < kIndirizzi.size(); ++i)
        v.indirizzi[i] = p.*kIndirizzi[i];
    for (std::size_t i = 0; i < kConsegne.size(); ++i)
        v.consegne[i] = p.*kConsegne[i];
    v.ReportStampa = p.ReportStampa;
    // Written with the same format that margine later reads, so an untouched margin is accepted
    // again by conferma.
    v.Top = core::CStr(p.Top, nf);
    v.Bottom = core::CStr(p.BOTTOM, nf);
    for (const auto& [valore, campo] : kCaselle)
        v.*valore = p.*campo;
    return v;
}

void OpzioniStampa::copia(const ValoriOpzioniStampa& v, model::ParametriStampa& p,
                          const core::NumberFormat& nf) {
    p.Intestazione = v.Intestazione;
    for (std::size_t i = 0; i < kIndirizzi.size(); ++i)
        p.*kIndirizzi[i] = v.indirizzi[i];
    for (std::size_t i = 0; i < kConsegne.size(); ++i)
        p.*kConsegne[i] = v.consegne[i];
    p.ReportStampa = v.ReportStampa;
    // With a Top of 1.5 in the record, the text "abc" keeps 1.5, while blank text sets 0.
    p.Top = margine(v.Top, nf).value_or(p.Top);
    p.BOTTOM = margine(v.Bottom, nf).value_or(p.BOTTOM);
    for (const auto& [valore, campo] : kCaselle)
        p.*campo = v.*valore;
}

void OpzioniStampa::tastoMargine(int16_t& KeyAscii, const core::NumberFormat& nf) {
    const bool cifra = KeyAscii >= '0' && KeyAscii <= '9';
    // The cast keeps a separator above 127 from comparing as a negative number where char is
    // signed. With a comma as decimal, '5' and ',' pass and '.' becomes 0.
    if (!cifra && KeyAscii != static_cast<unsigned char>(nf.decimal))
        KeyAscii = 0;
}

// Builds the list of lines and sets the starting state. Without offers per line, or with no entry,
// the options of kLineaEvento are loaded at once; a single entry is chosen and the list locked;
// with more, the options stay hidden until scegliVoce.
void OpzioniStampa::carica() {
    auto& g = core::G();
    core::SkipOnError err;
    voci_.clear();
    scelta_ = -1;
    listaAbilitata_ = true;
    opzioniVisibili_ = false;
    err.step([&] {
        auto partecipazioni = g.ManifestazioneCorrente->AziendeManifestazione();
        std::set<std::string> elencate;
        const std::string azienda = core::Trim(g.AziendaCorrente);
        for (const auto& p : *partecipazioni) {
            const std::string linea = core::Trim(p->Linea);
            // The insert comes last, so only this company's codes that are not blank enter the
            // set. It holds trimmed codes, so "01" and "01 " make one entry.
            if (core::Trim(p->codice) != azienda || linea.empty() || !elencate.insert(linea).second)
                continue;
            if (const auto descrizione = descrizioneLinea(g.AziendaCorrente, linea))
                voci_.push_back(p->Linea + " " + *descrizione);
        }
    });
    // Entries alone are not enough: when the event does not offer by line, they stay in voci_ but
    // kLineaEvento is loaded.
    const bool perLinea = g.ManifestazioneCorrente && g.ManifestazioneCorrente->OffertaPerLinea;
    if (!perLinea || voci_.empty()) {
        linea_ = kLineaEvento;
        opzioniVisibili_ = true;
        err.step([&] { caricaLinea(); });
    } else if (voci_.size() == 1) {
        err.step([&] { scegliVoce(0); });
        listaAbilitata_ = false;
    }
    // Needed besides the same default in scegliVoce, because the kLineaEvento branch does not pass
    // through there and a failed load leaves scegliVoce before reaching it.
    if (core::Trim(valori.ReportStampa).empty())
        valori.ReportStampa = kReportPredefinito;
}

void OpzioniStampa::caricaLinea() {
    auto& g = core::G();
    // The load must come before mostra, which rebuilds valori whole from the current record; edits
    // not yet confirmed are lost when another line is chosen.
    core::Shell().CaricaParametriStampa(g.ManifestazioneCorrenteCodice, g.AziendaCorrente, linea_);
    valori = mostra(ParametriStampaCorrenti(), FormatoNumeriRegionale());
}

void OpzioniStampa::scegliVoce(int indice) {
    // An index outside the list, such as -1 for no selection, leaves the previous choice and its
    // values as they are.
    if (indice < 0 || std::size_t(indice) >= voci_.size())
        return;
    scelta_ = indice;
    // The code is cut back out of the entry text that carica built: "01 Abc" gives "01".
    linea_ = core::Left(voci_[std::size_t(indice)], 2);
    opzioniVisibili_ = true;
    caricaLinea();
    if (core::Trim(valori.ReportStampa).empty())
        valori.ReportStampa = kReportPredefinito;
}

bool OpzioniStampa::conferma(std::int64_t attesaMassimaMs) {
    auto& g = core::G();
    const auto nf = FormatoNumeriRegionale();
    // Both margins are checked before the record is touched, because copia would pass over a bad
    // one in silence.
    for (const auto& [testo, nome] : {std::pair{&valori.Top, "TOP"}, std::pair{&valori.Bottom, "BOTTOM"}}) {
        if (!margine(*testo, nf)) {
            core::Messaggio("Il margine " + std::string(nome) + " deve essere un numero: " + *testo);
            return false;
        }
    }
    auto& p = ParametriStampaCorrenti();
    copia(valori, p, nf);
    // Set from the globals on each save, so the record goes under the current event and company
    // whatever it held before.
    p.Manifestazione = g.ManifestazioneCorrenteCodice;
    p.CodiceAzienda = g.AziendaCorrente;
    // A configuration database another station holds is waited for, up to
    // `attesaMassimaMs` with the wait shown; the row is written in one
    // statement, so a try that fails leaves nothing.
    const auto errore = core::LeaveOnError([&] {
        model::AttendiDatabaseLibero(
            "Parametri di stampa", [&] { p.Update(); }, attesaMassimaMs);
    });
    // The user is told and false is returned, but the record in memory already holds the new
    // values.
    if (errore) {
        core::Messaggio("Parametri di stampa non salvati: " + std::string(errore->what()));
        return false;
    }
    return true;
}

}  // namespace kaldu::printing
