// The sales-area check run as the shell runs it: the orders that no longer
// match shown in frmStampaControlliL with the check's title, nothing shown
// when all match.
#include "core/Globals.h"
#include "core/Shell.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"
#include "ui/common/ListaSpuntabile.h"
#include "ui/printing/ControlloAree.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace kaldu::ui {
namespace {

// Runs the check twice against two databases built from schemas under a temporary root: the area
// table in the terminal database, the orders in the company one. The first run has one order that
// agrees with its area and no scripted window; the second follows the insert of an order that
// disagrees, with the window scripted to inspect it and close. Globals are reset at both ends, so
// the paths and company set here do not reach another test.
TEST(ControlloAreeTest, TheOrdersThatNoLongerMatchAreShownInTheResultWindow) {
    test::TempRoot root;
    core::ResetGlobals();
    core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    core::G().AziendaSelezionata = "01";
    root.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
    const auto terminale = platform::resolvePath("C:\\VORSEP\\KALDU2000\\terminal.mdb");
    const auto azienda = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
    storage::CreateFromSchema("terminal", terminale);
    storage::CreateFromSchema("vorsep", azienda);
    storage::Database::open(terminale)->execute("INSERT INTO AreeDiVendita (Codice, Azienda, Descrizione, "
                                                "Collezione, Raggr, Divisa, Um) VALUES ('001', "
                                                "'01', 'EUROPA', 'PE27U', 'EUR', 'EUR', 'PZ')");
    storage::Database::open(azienda)->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, "
                                              "Numero, CodiceArea, AreaDescr, AreaDivisa, AreaUM) "
                                              "VALUES (1, 'A', 1, '001', 'EUROPA', 'EUR', 'PZ')");
    core::ShellDiProva shell;
    shell.eseguiSql = true;
    core::ScopedShell scopedShell(shell);
    ScriptedDialogs dialoghi;
    ScopedModalRunner scopedDialoghi(dialoghi);

    EXPECT_TRUE(ControllaAreeDiVenditaConFinestra().differenze.empty());  // nothing shown

    // Only the description departs from the area row, 'Europa' against 'EUROPA', so a comparison
    // that ignored case would report nothing. Order 1 stays and still matches: hence one line in
    // the list and one difference returned, not two.
    storage::Database::open(azienda)->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, "
                                              "Numero, CodiceArea, AreaDescr, AreaDivisa, AreaUM) "
                                              "VALUES (1, 'A', 2, '001', 'Europa', 'EUR', 'PZ')");
    // Registered before the call, because the callback runs while the window is modal; its
    // reject() lets the check return.
    dialoghi.expect("frmStampaControlliL", [](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "Label7")->text(),
                  "Controllo di congruita' Aree di Vendita a seguito modifica listini");
        EXPECT_TRUE(child<QLabel>(d, "Label1")->text().startsWith("A seguito delle modifiche"));
        auto* lv = child<ListaSpuntabile>(d, "LV");
        EXPECT_EQ(lv->topLevelItemCount(), 1);
        EXPECT_EQ(lv->topLevelItem(0)->text(2), "Europa");
        d.reject();
    });
    EXPECT_EQ(ControllaAreeDiVenditaConFinestra().differenze.size(), 1u);
    core::ResetGlobals();
}

}  // namespace
}  // namespace kaldu::ui
