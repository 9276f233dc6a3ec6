// The openers of the check-results windows (frmStampaControlli,
// frmStampaControlliL), which differ only in the window and their defaults:
//   --company CODE   the company whose database the query reads (default:
//                    the selected company)
//   --sql TEXT       the query, as the checks leave it in TestoSql
//   --title TEXT     the title band
//   --column N       (frmStampaControlli) opens it through getColumnValues
//                    and prints the values handed back, one a line
//   --print          prints the list as "Stampa" does once the window shows,
//                    and prints where the document went
#pragma once

#include "app/Window.h"

namespace kaldu::ui {
class frmStampaControlli;
}

namespace kaldu::app {

struct DefinizioneControlli {
    const char* sql;
    const char* titolo;
    bool conColonna;
};

int ApriFinestraControlli(WindowContext& w, ui::frmStampaControlli& finestra, const DefinizioneControlli& d);

}  // namespace kaldu::app
