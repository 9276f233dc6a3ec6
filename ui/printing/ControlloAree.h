// The sales-area check as the shell runs it: printing::ControllaAreeDiVendita
// with its differences shown in frmStampaControlliL under the check's title
// (the rows of TR_Errori that the check leaves in TestoSql), modally. When
// every order matches nothing is shown.
#pragma once

#include "printing/TabelleReport.h"

class QWidget;

namespace kaldu::ui {

printing::EsitoControlloAree ControllaAreeDiVenditaConFinestra(QWidget* parent = nullptr);

}  // namespace kaldu::ui
