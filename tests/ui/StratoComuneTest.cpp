// The common layer's helpers that every window shares: the settings' font
// and colours applied on loading, and the colour numbers of the settings
// and the forms.
#include "core/Globals.h"
#include "core/Shell.h"
#include "platform/qt/QtDesktop.h"
#include "tests/support/ShellDiProva.h"
#include "ui/common/Finestre.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace kaldu::ui {
namespace {

// Checks the helpers shared by the windows: colour numbers turned into Qt colours, the settings'
// font and colours applied to a form, and the name proposed when saving a file. The settings live
// in process-wide globals that impostaForm reads when called, so they must be set before it and
// are reset after each test.
class StratoComuneTest : public ::testing::Test {
protected:
    void TearDown() override { core::ResetGlobals(); }
    core::ShellDiProva shell_;
    core::ScopedShell scopedShell_{shell_};
};

TEST_F(StratoComuneTest, ColourNumbersOfTheSettingsAndTheForms) {
    EXPECT_EQ(coloreVb(255), QColor(255, 0, 0));
    // Red is the lowest byte: 0x00FF8000 splits into blue FF, green 80 and red 00.
    EXPECT_EQ(coloreVb(0x00FF8000), QColor(0, 0x80, 0xFF));  // blue in the high byte
    // With the top bit set the low part is an index into the system colours, here 0x12.
    EXPECT_EQ(coloreVb(0x80000012), QApplication::palette().color(QPalette::ButtonText));
    // The same form as a signed number: -2147483633 is 0x8000000F, index 15.
    EXPECT_EQ(coloreVb(-2147483633), QApplication::palette().color(QPalette::Button));
    // An index with no known system colour gives no colour at all instead of a default one.
    EXPECT_FALSE(coloreVb(0x80000040));
}

TEST_F(StratoComuneTest, ImpostaFormAppliesTheSettingsFontAndColoursOnlyWhenSet) {
    QDialog senza;
    senza.setObjectName("frmSenza");
    const QFont primo = senza.font();
    impostaForm(senza);
    EXPECT_EQ(senza.font(), primo);
    ASSERT_EQ(shell_.chiamate("ImpostaForm").size(), 1u);
    EXPECT_EQ(shell_.chiamate("ImpostaForm")[0].argomenti.at(0), "frmSenza");

    auto& g = core::G();
    g.FontNomeCorrente = "Arial";
    // The size is kept as text and must arrive as the number 11.
    g.FontDimensioneCorrente = "11";
    g.FontGrassettoCorrente = true;
    g.ColoreTestoCorrente = std::string("255");
    g.ColoreSfondoCorrente = core::ValoreColore{core::kColoreFacciaPulsanti};
    QDialog con;
    // Checking a child label shows that the settings reach the controls and not only the form.
    auto* etichetta = new QLabel("x", &con);
    impostaForm(con);
    EXPECT_EQ(etichetta->font().family(), "Arial");
    EXPECT_EQ(etichetta->font().pointSize(), 11);
    EXPECT_TRUE(etichetta->font().bold());
    EXPECT_FALSE(etichetta->font().italic());
    EXPECT_EQ(etichetta->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(con.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST_F(StratoComuneTest, TheSaveChoiceOffersItsNameInItsFolder) {
    QTemporaryDir cartella;
    QString offerto;
    // Queued before the call because chooseSaveFile blocks; the timer fires inside the dialog's
    // own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        offerto = d->selectedFiles().value(0);
        // accept is protected in QFileDialog, so it is invoked by name.
        QMetaObject::invokeMethod(d, "accept");
    });
    platform::QtDesktop desktop;
    const std::string scelto =
        desktop.chooseSaveFile("Esporta", cartella.path().toStdString(), "kaldu.xml", "XML (*.xml)");
    EXPECT_EQ(offerto, cartella.filePath("kaldu.xml"));
    EXPECT_EQ(scelto, cartella.filePath("kaldu.xml").toStdString());
}

}  // namespace
}  // namespace kaldu::ui
