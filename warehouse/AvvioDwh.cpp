// The start of the warehouse load and the logic of its windows.
#include "warehouse/AvvioDwh.h"

#include "core/Messaggio.h"
#include "core/Vb.h"
#include "platform/Regional.h"

#include <filesystem>

namespace kaldu::warehouse {

// Decides whether a warehouse load may start, gives it its settings and runs it. The state sits in
// AvvioDwh, and ParamDwh works on it by reference. The order of calls matters: controlliIniziali()
// clears the run flags, carica() starts from them, conferma() hands back the accepted values,
// dopoParametri() derives the database path from those, and esegui() runs the load.
ControlloInternazionale ControllaImpostazioniInternazionali() {
    const platform::RegionalSettings r = platform::regionalSettings();
    struct Voce {
        std::string valore;
        const char* richiesto;
        const char* riga;
    };
    const Voce voci[] = {
        {r.country, "Italy", "PAESE => "},
        {r.decimalSeparator, ",", "SEPARATORE DECIMALE => "},
        {r.thousandsSeparator, ".", "SEPARATORE MIGLIAIA => "},
        {r.currencySymbol, "L.", "SIMBOLO MONETARIO => "},
    };
    ControlloInternazionale c;
    for (const Voce& v : voci) {
        // Surrounding blanks are ignored but case counts: "L. " passes, "l." does not. The report
        // lists matching values too, so the user sees all the settings together.
        const std::string valore = core::Trim(v.valore);
        if (!c.rapporto.empty())
            c.rapporto += "\r\n";
        c.rapporto += v.riga + valore;
        if (valore != v.richiesto)
            c.corretto = false;
    }
    return c;
}

bool AvvioDwh::controlliIniziali() {
    motivoArresto.clear();
    std::filesystem::path file;
    std::string perche;
    switch (TrovaFileParametriDwh(azienda, file, &perche)) {
    case EsitoLetturaParametri::Letti:
        break;
    case EsitoLetturaParametri::Mancante:
        motivoArresto = "the link parameter file " + PercorsoFileParametriDwh(azienda) +
                        " does not exist (kaldu link-params --set makes it)";
        core::Messaggio("Attenzione File di Parametri per DataWareHouse non Trovato !!", 4096);
        return false;
    default:
        // Something else at its name is said as what it is.
        motivoArresto = perche;
        core::Messaggio(std::string(kParametriDwhNonLeggibili) + perche, 4096);
        return false;
    }
    // Cleared before carica() reads them, so a second start on the same object does not inherit
    // the choices of the first.
    caricamento.dwh.AzzeraDataWareHouse = false;
    caricamento.dwh.SoloListini = false;
    caricamento.dwh.ErroreWHD010 = false;
    ParametriAnnullati = false;

    const ControlloInternazionale c = ControllaImpostazioniInternazionali();
    if (!c.corretto) {
        std::string valori = c.rapporto;
        // Puts the report on one line for `motivoArresto`: "PAESE => Italy\r\nSEPARATORE ..."
        // becomes "PAESE => Italy; SEPARATORE ...". The box below uses the untouched report.
        for (std::size_t a = valori.find("\r\n"); a != std::string::npos; a = valori.find("\r\n", a))
            valori.replace(a, 2, "; ");
        motivoArresto = "the regional settings are not the ones the link needs: " + valori;
        core::Messaggio(
            "Le Impostazioni Internazionali sono errate!!\r\n" + c.rapporto +
                "\r\nAgisci sul Pannello di Controllo per Correggere le Impostazioni e Resetta il "
                "sistema.",
            16);
        return false;
    }
    return true;
}

bool AvvioDwh::dopoParametri() {
    if (ParametriAnnullati)
        return false;
    // The path comes from the parameters that ParamDwh::conferma() handed over, so it cannot be
    // set before the window is confirmed.
    caricamento.dwh.PercorsoDbDwh = PercorsoDbDwhDa(caricamento.parametri);
    return true;
}

void AvvioDwh::esegui() {
    caricamento.CaricaDataWareHouse();
    // Filled when the load could not take its lock. Returning here also keeps this run from
    // appending to the other load's dwh.log.
    if (!caricamento.inCorsoAltrove().empty()) {
        // The logs are the other load's: the refusal is said here.
        core::Messaggio(caricamento.inCorsoAltrove(), 4096);
        return;
    }
    if (caricamento.dwh.ErroreWHD010)
        AccodaCobolLogADwhLog();
}

void ParamDwh::carica() {
    // Reading the file may raise this flag, so the check box can start ticked although the run's
    // own flag is still false.
    bool azzeraDaErrori = avvio_.caricamento.dwh.AzzeraDataWareHouse;
    motivoLettura.clear();
    esito = LeggiParametriDwh(avvio_.azienda, valori, azzeraDaErrori, &motivoLettura);
    azzera = azzeraDaErrori;
    soloListini = avvio_.caricamento.dwh.SoloListini;
}

std::string ParamDwh::conferma() {
    // Before the values take the file's form, which would turn what it
    // cannot hold into '?'.
    if (std::string e = ControllaLocazioneDB(valori.LocazioneDB); !e.empty())
        return e;
    if (std::string e = ControllaParametriDwh(valori); !e.empty())
        return e;
    // The file and the run get this same normalised copy; `valori` keeps the text as typed, so a
    // refusal does not alter what the user sees.
    const ParametriDwh n = NormalizzaParametriDwh(valori);
    // A failed write returns before the run is touched, and the user can try again or untick the
    // box to go on without storing.
    if (memorizza) {
        if (std::string e = ScriviParametriDwh(avvio_.azienda, n); !e.empty())
            return e;
    }
    avvio_.caricamento.parametri = n;
    avvio_.caricamento.dwh.SoloListini = soloListini;
    avvio_.caricamento.dwh.AzzeraDataWareHouse = azzera;
    avvio_.ParametriAnnullati = false;
    return "";
}

}  // namespace kaldu::warehouse
