// General parameters of one company at one fair event: the checks the
// handheld terminals make, how offers are printed and overdue amounts shown,
// the mandatory fields of new customers. One row per company and event in
// table "ParametriPerAzienda/Manifestazione"; Update writes it.
#pragma once

#include "model/RecordFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::model {

class ParametriGenerali {
public:
    std::string CodiceAzienda;
    std::int32_t Manifestazione = 0;
    std::int16_t CntArticoloColore = 0;  // 0 no, 1 every article, 2 articles with stored colours
    bool CntAreaVendita = false;
    bool AutoTCC = false;
    bool CntSerieArticolo = false;
    bool GestioneCC = false;
    bool GestioneSerieAlfanumeriche = false;
    std::int16_t TipoStampaOfferta = 0;  // 0 single, 1 lengths and materials, 2 ... with series
    std::int32_t SegnalazioneScelte = 0;
    std::int32_t LungMaxTaglio = 0;
    std::int32_t Scaduto1 = 0;
    std::string Rappresentazione1;
    std::int32_t Scaduto2 = 0;
    std::string Rappresentazione2;
    std::string Rappresentazione3;
    bool DescrArticoloSuTerminalino = false;
    bool Obb_Agente = false;
    bool Obb_Nazione = false;
    bool Obb_codfis = false;
    bool Esp_Per_agente = false;

    // Writes all 21 columns into the row of CodiceAzienda and Manifestazione,
    // added when missing; the three Rappresentazione texts without
    // surrounding blanks (the fields keep theirs). Errors reach the caller.
    // DatabaseCorrente ends open on the configuration database.
    void Update() const;

    // The columns of the row, in the order Update writes them.
    static const std::vector<CampoRecord<ParametriGenerali>>& Campi();
};

}  // namespace kaldu::model
