// The start of the warehouse load and the logic of its three windows, kept
// here so that the windows (ui/Param, ui/Attesa, ui/Log) only bind widgets:
//  - AvvioDwh: the checks before the parameter window (the company's link
//    parameter file exists, the regional settings are the Italian ones),
//    the database path after it, and the run the wait window starts;
//  - ParamDwh: the link parameter window's values, check boxes and the
//    confirmation that checks and stores them.
#pragma once

#include "warehouse/CaricamentoDwh.h"
#include "warehouse/ParametriDwh.h"

#include <string>

namespace kaldu::warehouse {

class AvvioDwh {
public:
    // The state the windows share: settings, flags, the run.
    CaricamentoDwh caricamento;
    bool ParametriAnnullati = false;
    std::string azienda;

    // Steps before the parameter window: the file check and the regional
    // settings check, each shown through Messaggio when it fails; the run
    // flags cleared. False when the start ends here, with the reason in
    // `motivoArresto` for a caller that has no box to show.
    bool controlliIniziali();
    std::string motivoArresto;
    // After the parameter window: false when it was cancelled; otherwise
    // sets PercorsoDbDwh.
    bool dopoParametri();
    // The wait window's job: the load, then cobol.log copied into dwh.log
    // when the WHD010 check failed; a load refused because another one runs
    // is shown through Messaggio.
    void esegui();
};

// The text of the regional-settings report, and whether every value is the
// required one.
struct ControlloInternazionale {
    bool corretto = true;
    std::string rapporto;
};
ControlloInternazionale ControllaImpostazioniInternazionali();

class ParamDwh {
public:
    explicit ParamDwh(AvvioDwh& avvio) : avvio_(avvio) {}

    // Reads the company's file (raising the full-reload box when the last
    // WHD010 failed); `esito` says what reading found, `motivoLettura` what
    // stands in the way of a file not read (else "").
    void carica();
    EsitoLetturaParametri esito = EsitoLetturaParametri::Mancante;
    std::string motivoLettura;

    ParametriDwh valori;
    bool soloListini = false;
    bool azzera = false;
    bool memorizza = true;  // store the values as the company's file

    // Checks the values as given (a character the file cannot hold is
    // refused, never stored as '?'); stores them when `memorizza`; hands
    // them and the flags to the run. An error text ("" when confirmed).
    std::string conferma();
    void annulla() { avvio_.ParametriAnnullati = true; }

private:
    AvvioDwh& avvio_;
};

}  // namespace kaldu::warehouse
