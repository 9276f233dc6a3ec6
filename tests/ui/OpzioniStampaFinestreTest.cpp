// The offer print options and page-footer windows driven offscreen: the
// margins' keys and pastes, the line chosen, the footers reaching the saved
// row through "Piè di Pagina", and the footer tabs.
#include "tests/printing/OpzioniStampaFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/printing/frmOptStampa.h"
#include "ui/printing/frmPiePagina.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace kaldu::ui {
namespace {

// Drives the offer print options window and its footer window with simulated clicks, keys and
// pastes, then checks the widgets, the recorded message boxes, the saved row and the shared print
// parameters. The base fixture supplies the database, the message recorder and the helpers that
// set up participations and read rows back. A test prepares its data first, then loads the window
// with carica and shows it, because visibility checks fail on a window that was never shown.
// Footer windows opened from the options window are answered by scripts queued beforehand.
class OpzioniStampaFinestreTest : public printing::test::OpzioniStampaTest {
protected:
    static void click(QWidget& w, const char* nome) {
        QTest::mouseClick(child<QPushButton>(w, nome), Qt::LeftButton);
    }
    // Declared before the guard that takes a reference to it: members are built in this order and
    // destroyed in reverse, so the scripts outlive the guard.
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
};

TEST_F(OpzioniStampaFinestreTest, MarginBoxesTakeDigitsAndTheRegionalSeparatorOnly) {
    partecipazioni(false, {});
    frmOptStampa d;
    d.carica();
    d.show();
    auto* top = child<QLineEdit>(d, "txtTop");
    EXPECT_EQ(top->text(), "0");
    top->clear();
    // Key by key: 1 stays, the point is dropped, 5, the comma and 5 stay, x is dropped, which
    // leaves "15,5".
    QTest::keyClicks(top, "1.5,5x");
    QTest::keyClick(top, Qt::Key_Backspace);  // refused as well
    EXPECT_EQ(top->text(), "15,5");
    // A paste is taken or refused whole, by its characters and not by the number it would make:
    // "2.5" leaves the box alone, while "2,5" lands at the cursor and gives "15,52,5". The second
    // case counts on the first having changed nothing.
    for (const auto& [incollato, atteso] : {std::pair{"2.5", "15,5"}, std::pair{"2,5", "15,52,5"}}) {
        QApplication::clipboard()->setText(incollato);
        QTest::keySequence(top, QKeySequence::Paste);
        EXPECT_EQ(top->text(), atteso) << incollato;
    }
    // Two separators pass the keys but make no number: the window says so
    // and stays open.
    top->clear();
    QTest::keyClicks(top, "1,,5");
    click(d, "cmdOK");
    ASSERT_EQ(box_.texts().size(), 1u);
    EXPECT_NE(box_.texts()[0].find("TOP"), std::string::npos);
    EXPECT_TRUE(d.isVisible());
    top->setText("15,5");
    auto* intestazione = child<QLineEdit>(d, "txtIntestazione");
    // Of the 70 letters typed the box keeps 60, the same length the saved row shows below.
    QTest::keyClicks(intestazione, QString(70, 'I'));
    EXPECT_EQ(intestazione->text().size(), 60);
    EXPECT_EQ(child<QLineEdit>(d, "txtReportStampa")->text(), "OFFSTD.rpt");
    click(d, "cmdOK");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The comma is only the typed form: "15,5" on screen reads back from the table as 15.5.
    EXPECT_EQ(righe("SELECT TOP, length(Intestazione), ReportStampa FROM "
                    "\"ParametriPerAzienda/ManifestazioneLinea\""),
              "15.5|60|OFFSTD.rpt");
}

TEST_F(OpzioniStampaFinestreTest, AChosenLineSavesWithTheFootersOfItsFooterWindow) {
    partecipazioni(true, {{"01", "L1"}, {"01", "L2"}});
    frmOptStampa d;
    d.carica();
    d.show();
    EXPECT_FALSE(child<QGroupBox>(d, "Frame3")->isVisible());
    EXPECT_FALSE(child<QPushButton>(d, "cmdOK")->isVisible());
    auto* linee = child<QComboBox>(d, "cmbLinea");
    ASSERT_EQ(linee->count(), 2);
    EXPECT_EQ(linee->itemText(1), "L2 Donna");
    linee->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the test emits it to stand for the pick.
    emit linee->activated(1);
    EXPECT_TRUE(child<QGroupBox>(d, "Frame3")->isVisible());
    EXPECT_TRUE(child<QPushButton>(d, "cmdOK")->isVisible());

    // "Chiudi" there after typing changes nothing; "Conferma" keeps the
    // footers for the save.
    dialoghi_.expect("frmPiePagina", [](QDialog& f) {
        QTest::keyClicks(child<QPlainTextEdit>(f, "txtPiePagina(0)"), "perso");
        click(f, "cmdCancel");
    });
    dialoghi_.expect("frmPiePagina", [](QDialog& f) {
        EXPECT_FALSE(child<QLabel>(f, "lblTab(0)")->isVisible());
        // The text typed before the cancel must not come back when the window is opened a second
        // time.
        EXPECT_EQ(child<QPlainTextEdit>(f, "txtPiePagina(0)")->toPlainText(), "");
        QTest::keyClicks(child<QPlainTextEdit>(f, "txtPiePagina(4)"), "Pie spagnolo");
        click(f, "cmdOK");
    });
    click(d, "Command1");
    click(d, "Command1");
    click(d, "cmdOK");
    // The Italian footer is empty because its only typing was cancelled; box 4 is the one that
    // ends up in PieDiPaginaSpa.
    EXPECT_EQ(
        righe(
            "SELECT Linea, PieDiPaginaIta, PieDiPaginaSpa FROM \"ParametriPerAzienda/ManifestazioneLinea\""),
        "L2||Pie spagnolo");
}

TEST_F(OpzioniStampaFinestreTest, AnOptionsTableThatCannotBeReadWhenALineIsChosenIsShownAndTheWindowStays) {
    partecipazioni(true, {{"01", "L1"}, {"01", "L2"}});
    frmOptStampa d;
    d.carica();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Dropped only after carica has succeeded, so that the failure comes from choosing the line
    // and not from loading the window.
    db_->execute("DROP TABLE \"ParametriPerAzienda/ManifestazioneLinea\"");
    auto* linee = child<QComboBox>(d, "cmbLinea");
    linee->setFocus();
    QTest::keyClick(linee, Qt::Key_Down);  // the person picks a line from the keyboard
    ASSERT_EQ(box_.texts().size(), 1u);
    EXPECT_NE(box_.texts()[0].find("3078"), std::string::npos) << box_.texts()[0];
    EXPECT_TRUE(d.isVisible());
    // The window goes on working: "Chiudi" still closes it.
    click(d, "cmdCancel");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(OpzioniStampaFinestreTest, FooterTabsShowOnePageInTheShownColour) {
    // The company row is changed before RinnovaApplicazione, and both come before the window is
    // built; with this name the tab labels are visible, whereas the chosen-line test finds them
    // hidden.
    db_->execute("UPDATE Aziende SET RagioneSociale = 'Belcris spa' WHERE Azienda = '01'");
    model::RinnovaApplicazione();
    // Set before carica, which fills the boxes from this record: the value turns up in box 5.
    printing::ParametriStampaCorrenti().PieDiPaginaItaBis1 = "borse";
    frmPiePagina f;
    f.carica();
    f.show();
    // rgb() carries the alpha in its top byte; the mask removes it, so opaque white 0xFFFFFFFF
    // compares as 0xFFFFFF.
    const auto colore = [&](int k) {
        return child<QLabel>(f, QString("lblTab(%1)").arg(k).toUtf8())
                   ->palette()
                   .color(QPalette::WindowText)
                   .rgb() &
               0xFFFFFF;
    };
    EXPECT_TRUE(child<QLabel>(f, "lblTab(2)")->isVisible());
    EXPECT_EQ(colore(0), frmPiePagina::kColoreSchedaCorrente);
    QTest::mouseClick(child<QLabel>(f, "lblTab(1)"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>(f, "picPiePagina(0)")->isVisible());
    EXPECT_TRUE(child<QWidget>(f, "picPiePagina(1)")->isVisible());
    EXPECT_EQ(colore(1), frmPiePagina::kColoreSchedaCorrente);
    EXPECT_EQ(colore(0), 0xFFFFFFu);
    EXPECT_EQ(child<QPlainTextEdit>(f, "txtPiePagina(5)")->toPlainText(), "borse");
    // family() returns the family asked for, so this holds even where that font is not installed.
    EXPECT_EQ(child<QPlainTextEdit>(f, "txtPiePagina(5)")->font().family(), "Courier New");
}

// "Conferma" writes back every footer as it was loaded, CR LF and all,
// the hidden pages too; a footer typed into keeps CR LF line breaks.
TEST_F(OpzioniStampaFinestreTest, ConfermaKeepsTheFootersLineBreaks) {
    // A reference to the shared record, not a copy: what the window writes on "Conferma" is read
    // through it below.
    auto& record = printing::ParametriStampaCorrenti();
    record.PieDiPaginaIta = "uno\r\ndue";
    record.PieDiPaginaIng = "one\r\ntwo";
    record.PieDiPaginaItaBis2 = "nascosto\r\nsotto";
    frmPiePagina f;
    f.carica();
    f.show();
    auto* ing = child<QPlainTextEdit>(f, "txtPiePagina(1)");
    // Without this the cursor would stand at the start and the new line would go before "one".
    ing->moveCursor(QTextCursor::End);
    QTest::keyClick(ing, Qt::Key_Return);
    QTest::keyClicks(ing, "three");
    click(f, "cmdOK");
    EXPECT_EQ(record.PieDiPaginaIta, "uno\r\ndue");
    // The editor holds its breaks as single line feeds, so both the loaded break and the one typed
    // with Return must be turned into CR LF on the way back.
    EXPECT_EQ(record.PieDiPaginaIng, "one\r\ntwo\r\nthree");
    EXPECT_EQ(record.PieDiPaginaItaBis2, "nascosto\r\nsotto");
}

}  // namespace
}  // namespace kaldu::ui
