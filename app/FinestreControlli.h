// The openers of the check-results windows (frmStampaControlli,
// frmStampaControlliL), which differ only in the window and their defaults:
//   --company CODE   the company whose database the query reads (default:
//                    the selected company)
//   --sql TEXT       the query, as the checks leave it in TestoSql
//   --title TEXT     the title band (default: the title of the check run
//                    by --check, else the window's own)
//   --column N       (frmStampaControlli) opens it through getColumnValues
//                    and prints the values handed back, one a line
//   --print          prints the list as "Stampa" does once the window shows,
//                    and prints where the document went
//   --check N        (frmStampaControlli) runs consistency check N first, as
//                    the checks window does before it opens this one, and
//                    drops its work table TMP_AC when the window closes;
//                    a check that finds nothing says "Nessun errore
//                    riscontrato !!" and opens and prints no list
//   --check          (frmStampaControlliL) runs the sales-area check first;
//                    when every order matches there is no list to show
#pragma once

#include "app/Window.h"

namespace kaldu::ui {
class frmStampaControlli;
}

namespace kaldu::app {

struct DefinizioneControlli {
    enum class Controllo { Dati, AreeDiVendita };
    const char* sql;
    const char* titolo;
    bool conColonna;
    Controllo controllo;  // what --check runs before the window opens
};

int ApriFinestraControlli(WindowContext& w, ui::frmStampaControlli& finestra, const DefinizioneControlli& d);

}  // namespace kaldu::app
