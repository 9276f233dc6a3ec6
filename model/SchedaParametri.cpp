// The rules of the general parameters window.
#include "model/SchedaParametri.h"

#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "core/OnError.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/AttesaDatabase.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/ConfigDb.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "model/ParametriGenerali.h"
#include "model/SalvataggioImpostazioni.h"
#include "model/UnitaDiLavoro.h"
#include "platform/MessageBox.h"

#include <limits>
#include <optional>
#include <set>
#include <sstream>

namespace kaldu::model {

namespace {

// The messages ending in a blank get the reason or the file name appended. kMsgNumeriFuoriLimite
// ends without one, because each box added to it starts with its own carriage return.
constexpr const char* kMsgSalvataggio = "Salvataggio dei parametri non riuscito: ";
constexpr const char* kMsgFileInAttesa =
    "Parametri salvati; il file delle impostazioni sara' aggiornato al prossimo avvio: ";
constexpr const char* kMsgACapo = "I dati della gestione commerciale non possono contenere ritorni a capo !!";
constexpr const char* kMsgNumeriFuoriLimite = "Numeri fuori dai limiti ammessi:";

// The shared settings object itself, not a copy: what the load adjusts here stays in memory after
// the window closes.
core::FileINI& ini() {
    return *Applicazione().FileINI();
}

// Creates the shared object on first use, so the load and the store have one to work on even when
// no parameters were read before. Callers get a reference into it, and their changes are seen by
// everyone who shares it.
ParametriGenerali& parametri() {
    auto& p = core::G().ParametriGeneraliCorrenti;
    if (!p)
        p = std::make_shared<ParametriGenerali>();
    return *p;
}

// The company of a code in the application object's list; none when the
// list or the company is missing.
std::shared_ptr<Azienda> azienda(const std::string& codice) {
    auto aziende = Applicazione().Aziende();
    return aziende ? aziende->Item(codice) : nullptr;
}

// The type of the company being configured; an error when it is not
// listed, so that the step that needs it is skipped.
int16_t tipologiaCorrente() {
    auto a = azienda(core::G().AziendaCorrente);
    if (!a)
        throw Error(errnum::InvalidProcedureCall, "company " + core::G().AziendaCorrente + " not listed");
    return a->Tipologia;
}

constexpr std::int64_t kMinimo32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMassimo32 = std::numeric_limits<std::int32_t>::max();

// What a number box's text gives its field: the whole number (rounded as
// CLng rounds), nothing for a text that is no number, or a refusal for a
// number beyond the field's range.
struct LetturaNumero {
    std::optional<std::int32_t> valore;
    bool fuoriLimite = false;
};

// Three outcomes: a value to store, nothing at all for a text that is no number, or fuoriLimite.
// ControllaNumeri looks only at the refusal and impostaParametri only at the value, so both judge
// a box by the same reading.
LetturaNumero leggiNumero(const CasellaNumero& casella, const std::string& testo) {
    if (!core::IsNumeric(testo))
        return {};
    try {
        const std::int32_t n = core::CLng(testo);
        // CLng already returns 32 bits, so for the present boxes, whose limits are the full 32-bit
        // range, a number too large shows up as the Overflow below. This comparison matters for a
        // box given a narrower range.
        if (n < casella.minimo || n > casella.massimo)
            return {std::nullopt, true};
        return {n, false};
    } catch (const Error& e) {
        // Only an overflow means "number too large". Another error is passed on instead of being
        // reported as a range problem.
        if (e.number() != errnum::Overflow)
            throw;
        return {std::nullopt, true};
    }
}

bool haACapo(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// getline drops an empty part after a final separator, so it is added by hand: "a|b|" gives "a",
// "b" and "", while "a|b" gives two parts. An empty text gives no parts.
std::vector<std::string> divisa(const std::string& testo, char separatore) {
    std::vector<std::string> parti;
    std::string parte;
    std::istringstream in(testo);
    while (std::getline(in, parte, separatore))
        parti.push_back(parte);
    if (!testo.empty() && testo.back() == separatore)
        parti.emplace_back();
    return parti;
}

}  // namespace

const std::array<CasellaNumero, 4>& CaselleNumero() {
    using S = SchedaParametri;
    using P = ParametriGenerali;
    // One table drives both the range check and the store, so a box added here is covered by both.
    // The array size is also fixed in the header and must change with it. The lambdas capture
    // nothing, which lets them serve as plain function pointers.
    static const std::array<CasellaNumero, 4> caselle{{
        {"txtSegnalazioneScelte", "Segnalazione acustica su Terminalino ogni … Scelte",
         [](const S& s) -> const std::string& { return s.txtSegnalazioneScelte; }, &P::SegnalazioneScelte,
         kMinimo32, kMassimo32},
        {"txtLungMaxTaglio", "Lung. Massima Taglio",
         [](const S& s) -> const std::string& { return s.txtLungMaxTaglio; }, &P::LungMaxTaglio, kMinimo32,
         kMassimo32},
        {"txtMilioni(0)", "Rappresentazione Scaduto: primo \"Fino a … Migliaia\"",
         [](const S& s) -> const std::string& { return s.txtMilioni[0]; }, &P::Scaduto1, kMinimo32,
         kMassimo32},
        {"txtMilioni(1)", "Rappresentazione Scaduto: secondo \"Fino a … Migliaia\"",
         [](const S& s) -> const std::string& { return s.txtMilioni[1]; }, &P::Scaduto2, kMinimo32,
         kMassimo32},
    }};
    return caselle;
}

// Language 2 gets the English text, every other value the Italian one. The carriage returns break
// the message into lines.
std::string SpiegazioneCntSerie(int16_t lingua) {
    if (lingua == 2)
        return "Attention, with this parameter activated, the acquisition of the metric of an article with "
               "series "
               "(example Art. LONDON Series 1 Colour 300 Meters 10) is automatically changed from the system "
               "in the "
               "fallowing mode: \rART LONDON\rCOLOUR 1/300\rMeters 10";
    return "Attenzione, con questo parametro l'acquisizione di un metraggio di un articolo con serie "
           "(esempio Art. "
           "LONDRA Serie 1 Colore 300 Metri 10) viene trasformata automaticamente dal sistema nel modo "
           "seguente: "
           "\rART LONDRA\rCOLORE 1/300\rMetri 10";
}

// This filters typed keys only. A text set by the load, such as a negative stored number, does not
// pass here, so "Conferma" still reads each box in full.
bool TastoNumeroRifiutato(int16_t& KeyAscii) {
    if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == 13)
        return false;
    KeyAscii = 0;
    return true;
}

// Val stops at the first character that cannot belong to a number: "12abc" becomes "12" and "abc"
// becomes "0".
std::string NumeroInUscita(const std::string& testo) {
    return core::Trim(core::CStr(core::Val(testo)));
}

std::string ControllaValoriCommerciale(const ValoriCommerciale& v) {
    // The bar is refused because applicaRispostaCommerciale splits the dialog's answer at it: a
    // bar inside a value would shift the parts after it.
    for (const auto* s : {&v.CodiceWorkstation, &v.EmailMittente, &v.CodiceDitta, &v.PrefissoTestDitta}) {
        if (haACapo(*s))
            return kMsgACapo;
        if (s->find('|') != std::string::npos)
            return "I dati della gestione commerciale non possono contenere il carattere | !!";
    }
    // The three that go into the settings file, by their keys there.
    const std::pair<const char*, const std::string*> impostazioni[] = {
        {"CodiceLDAP", &v.CodiceWorkstation},
        {"EmailMittenteBrondavisse", &v.EmailMittente},
        {"PrefissoTestDitta", &v.PrefissoTestDitta},
    };
    // Checked in trimmed form, because impostaStazione stores these three trimmed.
    for (const auto& [chiave, valore] : impostazioni)
        if (const auto rifiuto = core::ValoreNonAmmesso(chiave, core::Trim(*valore)))
            return *rifiuto;
    const std::string prefisso = core::Trim(v.PrefissoTestDitta);
    const std::string codice = core::Trim(v.CodiceDitta);
    if (core::Len(codice) > 3)
        return "Il Codice Ditta Vorsep ha al massimo 3 caratteri !!";
    if (!prefisso.empty() && core::Len(prefisso) != 2)
        return "Il prefisso della ditta di prova ha 2 caratteri !!";
    // Prefix and code come back joined and are cut apart by length: "AB" with "123" arrives as
    // "AB123" and gives back both. A shorter code would be cut wrongly: "AB12" would yield the
    // code "B12".
    if (!prefisso.empty() && core::Len(codice) != 3)
        return "Con il prefisso, il Codice Ditta Vorsep ha 3 caratteri !!";
    return {};
}

// Each step stands alone: an error, such as a company that is not listed, skips the rest of that
// step and the load goes on with the next. Their order counts, since later steps read or override
// what earlier ones set. InCaricamento stays true until caricaGriglia has run, which keeps the
// explanation of the series box from popping up.
void SchedaParametri::carica() {
    auto& g = core::G();
    core::SkipOnError passi;
    InCaricamento = true;
    cmbLinea.clear();

    passi.step([&] {
        // Only a quantity of "0" is replaced by the default of the company type, "0,20" for type 1
        // and "0,30" for the others. This must come before qtaStd is filled from the same setting.
        if (core::Trim(ini().AppGestioneTirFCQta) == "0")
            ini().AppGestioneTirFCQta = tipologiaCorrente() == 1 ? "0,20" : "0,30";
    });
    passi.step([&] {
        const double indice = core::Val(ini().AppGestioneTirFCnr);
        // Only indexes 0 and 1 exist. The error leaves optTir as it was rather than choosing a
        // button that is not there.
        if (indice != 0 && indice != 1)
            throw Error(errnum::InvalidProcedureCall, "no option optTir of that index");
        scegliOptTir(int(indice));
    });
    passi.step([&] { qtaStd = ini().AppGestioneTirFCQta; });
    passi.step([&] {
        const bool filatura = tipologiaCorrente() == 1;
        captionGestioneTirFC = filatura ? "Gestione Fondi Cono" : "Gestione Tirelle";
        visibili.Par_GestioneCC = !filatura;
    });
    passi.step([&] { impostaGestioneTirFC(core::Val(ini().AppGestioneTirFC) != 0); });
    passi.step([&] {
        auto& i = ini();
        // Runs before the box is filled, so that the box shows the setting as adjusted for the
        // terminal type.
        i.CodiceOperatoreDaTipoTerm();
        if (i.AppTipoTerm == "1" || i.AppTipoTerm == "3")
            visibili.chkCodiceOperatore = false;
        chkCodiceOperatore = i.AppGestioneCodiceOperatore == "1";
    });

    // The lines of the company in the event, each once.
    passi.step([&] {
        if (!g.ManifestazioneCorrente)
            return;
        auto partecipazioni = g.ManifestazioneCorrente->AziendeManifestazione();
        if (!partecipazioni)
            return;
        std::set<std::string> elencate;
        for (const auto& p : *partecipazioni) {
            const std::string codiceLinea = core::Trim(p->Linea);
            if (core::Trim(p->codice) != core::Trim(g.AziendaCorrente) || codiceLinea.empty())
                continue;
            // insert reports false for a code already seen, so a line with several price lists in
            // the event is listed once.
            if (!elencate.insert(codiceLinea).second)
                continue;
            auto a = azienda(g.AziendaCorrente);
            auto linea = a ? a->Linee()->Item(codiceLinea) : nullptr;
            if (linea)
                cmbLinea.push_back(p->Linea + " " + linea->Descrizione);
        }
    });
    // Lines are managed only when at least one was found and the event keeps its offers per line.
    // If the step above failed before adding a line, this comes out false.
    GestioneLinee =
        !cmbLinea.empty() && g.ManifestazioneCorrente && g.ManifestazioneCorrente->OffertaPerLinea;
    visibili.FrameLinee = GestioneLinee;

    // The parameters, each box with the rule of a user's tick.
    const ParametriGenerali& p = parametri();
    Par_AreaVendita = p.CntAreaVendita;
    // The setters enforce the exclusion between TCC and CC. If both are stored as true, CC wins,
    // because it is applied second and clears the TCC tick.
    impostaTCC(p.AutoTCC);
    cliccatoCntSerie(p.CntSerieArticolo);
    impostaGestioneCC(p.GestioneCC);
    Par_GestioneSerieAlfanumeriche = p.GestioneSerieAlfanumeriche;
    Par_DescrArticoloSuTerminalino = p.DescrArticoloSuTerminalino;
    txtSegnalazioneScelte = std::to_string(p.SegnalazioneScelte);
    txtLungMaxTaglio = std::to_string(p.LungMaxTaglio);
    // A stored value outside 0 to 2 selects no button. impostaParametri skips -1, so a stored 7
    // stays 7 unless the user picks an option; Par_ArtCol follows the same rule.
    optStampa = p.TipoStampaOfferta >= 0 && p.TipoStampaOfferta <= 2 ? p.TipoStampaOfferta : -1;
    Par_ArtCol = p.CntArticoloColore >= 0 && p.CntArticoloColore <= 2 ? p.CntArticoloColore : -1;
    txtMilioni = {std::to_string(p.Scaduto1), std::to_string(p.Scaduto2)};
    txtRappr = {p.Rappresentazione1, p.Rappresentazione2, p.Rappresentazione3};
    Obb_Agente = p.Obb_Agente;
    Obb_Nazione = p.Obb_Nazione;
    Obb_codfis = p.Obb_codfis;
    Par_EsportazionePerAgente = p.Esp_Per_agente;

    // For a type-3 company the switches are turned off in the window and in the shared objects
    // alike. This has to follow the filling of the boxes above, which would otherwise tick them
    // again.
    passi.step([&] {
        if (tipologiaCorrente() != 3)
            return;
        auto& par = parametri();
        impostaTCC(false);
        visibili.Par_TCC = false;
        par.AutoTCC = false;
        impostaGestioneCC(false);
        visibili.Par_GestioneCC = false;
        par.GestioneCC = false;
        Par_GestioneSerieAlfanumeriche = false;
        visibili.Par_GestioneSerieAlfanumeriche = false;
        par.GestioneSerieAlfanumeriche = false;
        impostaGestioneTirFC(false);
        visibili.Par_GestioneTirFC = false;
        ini().AppGestioneTirFC = "0";
        txtLungMaxTaglio.clear();
        visibili.txtLungMaxTaglio = false;
    });
    passi.step([&] { Par_StampaSchClienteInfoStagPrec = core::Val(ini().AppSchedaClienteConInfoStag) != 0; });

    // The fields are emptied first, so that a window loaded again with back-office handling off
    // shows nothing from the earlier load.
    passi.step([&] {
        Par_EsportazioneBrondavisse = false;
        txtCodiceWorkstation.clear();
        txtEmailMittenteBrondavisse.clear();
        txtCodiceDittaVorsep.clear();
        tagCodiceDittaVorsep.clear();
        const auto& i = ini();
        if (i.AppGestioneCommerciale != "S")
            return;
        Par_EsportazioneBrondavisse = true;
        txtCodiceWorkstation = i.AppCodiceLDAP;
        txtEmailMittenteBrondavisse = i.AppEmailMittenteBrondavisse;
        tagCodiceDittaVorsep = i.AppPrefissoTestDitta;
        // The code comes from AziendaSelezionata, the same company scriviDitta writes to, and not
        // from AziendaCorrente, which the other steps use.
        if (auto a = azienda(g.AziendaSelezionata))
            txtCodiceDittaVorsep = a->Ditta;
    });
    // Last step of the load: it refreshes the master accounts from which caricaGriglia builds the
    // rows.
    passi.step(
        [&] { core::Shell().CaricaMastriCorrenti(g.ManifestazioneCorrenteCodice, g.AziendaCorrente); });
}

void SchedaParametri::caricaGriglia() {
    core::SkipOnError passo;
    griglia.DatiGriglia.clear();
    passo.step([&] {
        if (const auto& m = core::G().MastriCorrenti)
            griglia.CaricaGrigliaMastri(*m);
    });
    // Outside the step on purpose: the load must end even when building the grid fails, or the
    // explanation of the series box would stay silent.
    InCaricamento = false;
}

// The standard quantity applies to option 0 only, so its frame is shown with that choice alone.
void SchedaParametri::scegliOptTir(int indice) {
    optTir = indice;
    visibili.frameQtaStd = indice == 0;
}

void SchedaParametri::impostaGestioneTirFC(bool v) {
    Par_GestioneTirFC = v;
    visibili.frameTir = v;
}

// CC and TCC exclude each other. The other flag is cleared directly and not through its setter,
// and switching one off never switches the other on.
void SchedaParametri::impostaGestioneCC(bool v) {
    Par_GestioneCC = v;
    if (v && Par_TCC)
        Par_TCC = false;
}

void SchedaParametri::impostaTCC(bool v) {
    Par_TCC = v;
    if (v && Par_GestioneCC)
        Par_GestioneCC = false;
}

void SchedaParametri::cliccatoCntSerie(bool v) {
    Par_CntSerie = v;
    if (v && !InCaricamento)
        platform::showMessageBox(SpiegazioneCntSerie(ini().Lingua), core::kTitoloApplicazione,
                                 platform::MB_SYSTEMMODAL);
}

void SchedaParametri::rilascioEsportazioneBrondavisse(const DialogoCommerciale& dialogo) {
    if (!Par_EsportazioneBrondavisse || !dialogo)
        return;
    // The prefix is handed over as a separate value, but the answer brings it back joined to the
    // code.
    applicaRispostaCommerciale(dialogo(
        {txtCodiceWorkstation, txtEmailMittenteBrondavisse, txtCodiceDittaVorsep, tagCodiceDittaVorsep}));
}

void SchedaParametri::applicaRispostaCommerciale(const std::string& risposta) {
    auto parti = divisa(risposta, '|');
    // A shorter answer is padded with empty parts, so that reading parti[0] to parti[2] stays
    // within the vector.
    parti.resize(std::max<std::size_t>(parti.size(), 3));
    // An answer with nothing in its three parts changes neither the boxes nor the tick.
    if (core::Trim(parti[0] + parti[1] + parti[2]).empty())
        return;
    if (parti[0] == "ANNULLA") {
        // The tick that opened the dialog is taken back only if the handling was not already on in
        // the settings. When it was, cancelling merely drops the changes.
        if (ini().AppGestioneCommerciale != "S")
            Par_EsportazioneBrondavisse = false;
        return;
    }
    // These go into the settings file, one line per key.
    if (haACapo(parti[0]) || haACapo(parti[1]) || haACapo(parti[2])) {
        core::Messaggio(kMsgACapo, platform::MB_ICONSTOP);
        return;
    }
    txtCodiceWorkstation = parti[0];
    txtEmailMittenteBrondavisse = parti[1];
    // More than three characters means that a prefix is in front: "AB123" gives the code "123" and
    // the prefix "AB". A plain "123" also clears an earlier prefix.
    if (core::Len(parti[2]) > 3) {
        txtCodiceDittaVorsep = core::Right(parti[2], 3);
        tagCodiceDittaVorsep = core::Left(parti[2], 2);
    } else {
        txtCodiceDittaVorsep = parti[2];
        tagCodiceDittaVorsep.clear();
    }
}

bool SchedaParametri::conferma() {
    if (!griglia.ControllaGrigliaMastri())
        return false;
    // A number the field cannot hold would be dropped while the window
    // closes as stored: refused before anything is written.
    if (const std::string rifiuto = ControllaNumeri(); !rifiuto.empty()) {
        core::Messaggio(rifiuto, platform::MB_ICONSTOP);
        return false;
    }
    return salva();
}

std::string SchedaParametri::ControllaNumeri() const {
    std::string problemi;
    // Goes through all the boxes before answering, so one message names every number out of range.
    for (const auto& c : CaselleNumero())
        if (leggiNumero(c, c.testo(*this)).fuoriLimite)
            problemi += std::string("\r") + c.etichetta + ": da " + std::to_string(c.minimo) + " a " +
                        std::to_string(c.massimo);
    return problemi.empty() ? problemi : kMsgNumeriFuoriLimite + problemi;
}

// Changes the shared object in memory only. salva calls Update afterwards to write it, and puts
// the old values back if the store fails.
void SchedaParametri::impostaParametri() {
    auto& p = parametri();
    p.DescrArticoloSuTerminalino = Par_DescrArticoloSuTerminalino;
    p.GestioneSerieAlfanumeriche = Par_GestioneSerieAlfanumeriche;
    p.GestioneCC = Par_GestioneCC;
    p.CntAreaVendita = Par_AreaVendita;
    p.AutoTCC = Par_TCC;
    p.CntSerieArticolo = Par_CntSerie;
    // A text that is no number leaves its field as it was; one beyond the
    // range was refused before the store.
    for (const auto& c : CaselleNumero())
        if (const auto n = leggiNumero(c, c.testo(*this)).valore)
            p.*c.campo = *n;
    if (optStampa >= 0)
        p.TipoStampaOfferta = int16_t(optStampa);
    if (Par_ArtCol >= 0)
        p.CntArticoloColore = int16_t(Par_ArtCol);
    p.Rappresentazione1 = txtRappr[0];
    p.Rappresentazione2 = txtRappr[1];
    p.Rappresentazione3 = txtRappr[2];
    p.Obb_Agente = Obb_Agente;
    p.Obb_Nazione = Obb_Nazione;
    p.Obb_codfis = Obb_codfis;
    p.Esp_Per_agente = Par_EsportazionePerAgente;
}

// Sets the values in memory only; salva has them written to the settings file. The company code is
// absent here because it goes into the database through scriviDitta.
void SchedaParametri::impostaStazione() {
    auto& i = ini();
    i.AppGestioneTirFC = Par_GestioneTirFC ? "1" : "0";
    i.AppGestioneTirFCnr = optTir == 0 ? "0" : "1";
    i.AppGestioneTirFCQta = qtaStd;
    i.AppGestioneCodiceOperatore = chkCodiceOperatore ? "1" : "0";
    // Called after the box has been copied, so that the rule of the terminal type has the last
    // word over the tick.
    i.CodiceOperatoreDaTipoTerm();
    i.AppSchedaClienteConInfoStag = Par_StampaSchClienteInfoStagPrec ? "1" : "0";
    if (Par_EsportazioneBrondavisse) {
        i.AppGestioneCommerciale = "S";
        i.AppCodiceLDAP = core::Trim(txtCodiceWorkstation);
        i.AppEmailMittenteBrondavisse = core::Trim(txtEmailMittenteBrondavisse);
        i.AppPrefissoTestDitta = core::Trim(tagCodiceDittaVorsep);
    } else {
        i.AppGestioneCommerciale = "N";
        i.AppCodiceLDAP.clear();
        i.AppEmailMittenteBrondavisse.clear();
        i.AppPrefissoTestDitta.clear();
    }
}

// The host company code of AziendaSelezionata. Import kind 0 takes the
// companies from the host warehouse, which owns the code; an empty box
// never wipes a stored code.
void SchedaParametri::scriviDitta() {
    if (ini().AppTipoImportazione == 0)
        return;
    const std::string ditta = core::Trim(txtCodiceDittaVorsep);
    if (ditta.empty())
        return;
    auto a = azienda(core::G().AziendaSelezionata);
    if (!a)
        return;
    auto db = openConfigDatabase();
    auto rs = openKeyedTable(*db, "Aziende");
    rs.seek("=", {a->Azienda});
    // A company that is in the list but has no row in the table is passed over without an error,
    // and the rest of the store continues.
    if (rs.noMatch())
        return;
    rs.edit();
    rs.setField("Ditta", ditta);
    rs.update();
    rs.close();
}

bool SchedaParametri::salva() {
    auto& g = core::G();
    auto& i = ini();
    // One more attempt to have the master accounts before the store. If they are still absent, the
    // unit below throws and the user sees the failure message.
    if (!g.MastriCorrenti)
        core::Shell().CaricaMastriCorrenti(g.ManifestazioneCorrenteCodice, g.AziendaCorrente);
    // What the store changes in memory, to put back when it fails.
    const core::FileINI iniPrima = i;
    const ParametriGenerali parametriPrima = parametri();
    std::optional<Mastri> mastriPrima;
    if (g.MastriCorrenti)
        mastriPrima = *g.MastriCorrenti;
    // Assigns into the existing objects instead of replacing them, so that others holding the same
    // objects see the restored values too.
    const auto ripristina = [&] {
        i = iniPrima;
        parametri() = parametriPrima;
        if (mastriPrima)
            *g.MastriCorrenti = *mastriPrima;
    };
    bool fileInAttesa = false;
    try {
        // A configuration database held by another process is waited for,
        // as every write does: each try is the whole store, undone when it
        // fails. A try first takes its turn at the settings file's lock, as
        // every writer of the file does, holding no database while it
        // waits; then the unit takes the database. The pause before the
        // next try holds neither.
        AttendiDatabaseLibero("Salvataggio parametri", [&] {
            // The inner handler restores memory and rethrows, so AttendiDatabaseLibero sees the
            // error and can try again. Without the restore, the next try would start from
            // half-changed objects.
            try {
                // The settings file follows the unit's commit (model/SalvataggioImpostazioni.h).
                std::optional<SalvataggioImpostazioni> impostazioni;
                impostazioni.emplace(i.NomeFile());
                {
                    UnitaDiLavoro unita;
                    if (!g.MastriCorrenti)
                        throw Error(errnum::InvalidProcedureCall, "no master accounts loaded");
                    griglia.SalvaGrigliaMastri(*g.MastriCorrenti);
                    impostaParametri();
                    parametri().Update();
                    impostaStazione();
                    // A text the settings file cannot hold would be stored
                    // as "?": the whole store is refused with the reason.
                    if (const auto rifiuto = i.PrimoValoreNonAmmesso())
                        throw Error(errnum::PathFileAccess, *rifiuto);
                    scriviDitta();
                    // Recorded through the unit's own connection before the commit, so the pending
                    // settings and the data are committed together or not at all.
                    impostazioni->Prepara(i, *UnitaDiLavoro::Connessione());
                    unita.Conferma();
                }
                // From here the data is committed. A false result does not undo it; it only
                // selects the notice shown after the store.
                fileInAttesa = !impostazioni->Concludi();
            } catch (...) {
                ripristina();
                throw;
            }
        });
    } catch (const std::exception& e) {
        // By now the failed try has been undone in memory and in the database. Returning false
        // keeps the window open with what was typed.
        core::Messaggio(kMsgSalvataggio + std::string(e.what()), platform::MB_ICONSTOP);
        return false;
    }
    // Everything is stored; only the settings file could not be written
    // now, and the next store or start-up writes it.
    if (fileInAttesa)
        core::Messaggio(kMsgFileInAttesa + i.NomeFile(), platform::MB_ICONEXCLAMATION);
    // scriviDitta changed the code in the table but not in the company objects. Reloading the list
    // lets the next load show the new code.
    if (auto aziende = Applicazione().Aziende())
        aziende->CaricaAziende();
    return true;
}

}  // namespace kaldu::model
