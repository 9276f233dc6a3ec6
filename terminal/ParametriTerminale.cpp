// The terminal parameters of one company (ParametriTerminale.h).
#include "terminal/ParametriTerminale.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/ParametriGenerali.h"
#include "platform/Error.h"
#include "terminal/Comune.h"

namespace kaldu::terminal {

// Turns one company's settings into the short text codes of the terminal's parameter record.
// LeggiParametriTerminale gathers them from the company, the active event, the general parameters
// and the INI file, and hands them to the small functions before it, which keep no state. It
// throws when the company, the event or the general parameters are missing, while missing INI
// settings count as "0". DescrizioneConMinimo is not part of that path: it composes an article's
// text from values its caller passes.
std::string NomeBreve(const std::string& ragioneSociale) {
    std::string nome = core::Trim(ragioneSociale);
    for (const char* parola : {"MANIFATTURA", "LANIFICIO", "FILATURA"}) {
        const std::string w = parola;
        // The search ignores case and the cut is made in the original text; whatever stands before
        // the word goes too, so "Nuova Filatura Verdi" becomes "Verdi".
        const auto p = core::UCase(nome).find(w);
        if (p != std::string::npos)
            nome = core::Trim(nome.substr(p + w.size()));
    }
    return core::Left(nome, 14);
}

// A tirFC of "0" decides alone. The test is on the exact text, so an empty setting would count as
// on; the caller turns it into "0" first.
std::string CodiceF3(const std::string& tirFC, const std::string& tirFCnr, std::int16_t tipologia) {
    if (tirFC == "0")
        return "0";
    if (tirFCnr == "0")
        return tipologia == 1 ? "9" : "7";
    return tipologia == 1 ? "A" : "3";
}

std::string FlagTirelle(const std::string& tirFC, std::int16_t tipologia) {
    if (tirFC == "0")
        return "0";
    return tipologia == 1 ? "1" : "2";
}

std::string QuantitaTirelle(const std::string& qta) {
    const core::NumberFormat nf = FormatoRegionale();
    std::string q;
    try {
        q = core::CStr(core::CDbl(qta, nf), nf);
    } catch (const Error&) {
        return "000";
    }
    // Dropping the comma and filling with zeros on the right gives, with a decimal comma, "1,5" ->
    // "15" -> "150" and "2" -> "200". A longer result is not cut here.
    std::string senza;
    for (char c : q)
        if (c != ',')
            senza += c;
    senza = core::Trim(senza);
    while (core::Len(senza) < 3)
        senza += '0';
    return senza;
}

std::string Filler(std::int16_t tipologia, const std::string& qta, const std::string& codiceOperatore) {
    // The four blanks fill the 9 characters even when the operator code has just one: 1 + 3 + 1 +
    // 4. Type 1, quantity "1,5" and operator "07" give "115007" and three blanks.
    const std::string f =
        std::to_string(tipologia) + QuantitaTirelle(qta) + core::Trim(codiceOperatore) + "    ";
    return core::Left(f, 9);
}

std::string DescrizioneConMinimo(const std::string& descrizione, const std::string& minimo) {
    const double m = core::Val(minimo);
    std::string d = core::RTrim(descrizione);
    // A minimum that is zero, negative or not a number leaves the description alone, without its
    // trailing blanks.
    if (!(m > 0))
        return d;
    const std::string s = core::Trim(core::CStr(m, FormatoRegionale()));
    const std::size_t lunghezza = core::Len(d) + 1 + core::Len(s);
    if (lunghezza > 30) {
        // The description gives way, never the minimum: 28 characters with "12,5" would make 33,
        // so 3 are cut and the result is exactly 30.
        const std::size_t eccesso = lunghezza - 30;
        // The lengths are unsigned, so subtracting a larger excess would wrap round to a huge
        // length; the description becomes empty instead.
        d = core::Left(d, core::Len(d) > eccesso ? core::Len(d) - eccesso : 0);
    }
    return d + " " + s;
}

ParametriTerminale LeggiParametriTerminale(const std::string& codice) {
    auto& app = model::Applicazione();
    auto aziende = app.Aziende();
    auto azienda = aziende ? aziende->Item(codice) : nullptr;
    if (!azienda)
        throw Error(errnum::InvalidProcedureCall, "company " + codice + " is not configured");
    auto evento = app.Manifestazione();
    if (!evento)
        throw Error(errnum::InvalidProcedureCall, "there is no active event");
    // The load must come before the read below, which takes the parameters from shared global
    // state and not from a returned value.
    core::Shell().CaricaParametriGenerali(evento->codice, codice);
    const auto pg = core::G().ParametriGeneraliCorrenti;
    if (!pg)
        throw Error(errnum::InvalidProcedureCall, "no general parameters for company " + codice);
    const auto ini = app.FileINI();
    const auto impostazione = [](const std::string& v) { return v.empty() ? std::string("0") : v; };
    const std::string tirFC = ini ? impostazione(ini->AppGestioneTirFC) : "0";
    const std::string tirFCnr = ini ? impostazione(ini->AppGestioneTirFCnr) : "0";
    const std::string qta = ini ? impostazione(ini->AppGestioneTirFCQta) : "0";
    const std::string operatore = ini ? impostazione(ini->AppGestioneCodiceOperatore) : "0";

    ParametriTerminale p;
    p.azienda = codice;
    p.tipologia = azienda->Tipologia;
    p.descrizioneAzienda = NomeBreve(azienda->RagioneSociale);
    // Type 2 forces the series, CC and alphanumeric series flags to "0" whatever the general
    // parameters say, and is the one type with gestioneAccoppiati "1".
    const bool accoppiati = p.tipologia == 2;
    p.gestioneSerie = pg->CntSerieArticolo && !accoppiati ? "1" : "0";
    p.gestioneAccoppiati = accoppiati ? "1" : "0";
    p.gestioneCC = pg->GestioneCC && !accoppiati ? "1" : "0";
    p.gestioneSerieAlfa = pg->GestioneSerieAlfanumeriche && !accoppiati ? "1" : "0";
    p.segnalazioneScelte = pg->SegnalazioneScelte;
    p.f3 = CodiceF3(tirFC, tirFCnr, p.tipologia);
    p.flagTirelle = FlagTirelle(tirFC, p.tipologia);
    p.cntArticoloColore = pg->CntArticoloColore;
    p.lingua = core::G().LinguaCorrente;
    p.filler = Filler(p.tipologia, qta, operatore);
    return p;
}

}  // namespace kaldu::terminal
