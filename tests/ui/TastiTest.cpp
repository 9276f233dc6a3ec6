// The keys of a dialog: every press reaches the shell once whatever the
// control (made after the call, a grid's cell editor, a locked box), then
// the control's own handlers; Enter moves on or clicks the focused button,
// Escape is "Chiudi", and no button is an Enter default.
#include "core/Shell.h"
#include "tests/support/ShellDiProva.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kaldu::ui {
namespace {

class TastiTest : public ::testing::Test {
protected:
    void SetUp() override { dialogo_.setObjectName("frmProva"); }

    // The key codes the shell was given, in order.
    std::vector<std::string> tastiAllaShell() const {
        std::vector<std::string> r;
        for (const auto& c : shell_.chiamate("GestioneTastiForm"))
            r.push_back(c.argomenti.at(0) + ":" + c.argomenti.at(1));
        return r;
    }

    void mostra() {
        dialogo_.show();
        dialogo_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo_));
    }

    core::ShellDiProva shell_;
    core::ScopedShell scopedShell_{shell_};
    QDialog dialogo_;
};

TEST_F(TastiTest, EveryPressReachesTheShellOnceThenTheControlsHandlers) {
    auto* prima = new QLineEdit(&dialogo_);
    forwardKeysToShell(dialogo_);
    forwardKeysToShell(dialogo_);  // a second call adds no second forwarding
    auto* dopo = new QLineEdit(&dialogo_);
    auto* bloccata = new QLineEdit("fisso", &dialogo_);
    bloccata->setReadOnly(true);
    auto* griglia = new QTableWidget(1, 1, &dialogo_);
    griglia->setItem(0, 0, new QTableWidgetItem);
    auto* layout = new QVBoxLayout(&dialogo_);
    for (QWidget* w : {static_cast<QWidget*>(prima), static_cast<QWidget*>(dopo),
                       static_cast<QWidget*>(bloccata), static_cast<QWidget*>(griglia)})
        layout->addWidget(w);
    std::vector<int16_t> vistiDalControllo;
    addKeyHandler(dopo, [&](int16_t& k) {
        vistiDalControllo.push_back(k);
        k = int16_t(QChar(char16_t(k)).toUpper().unicode());
    });
    shell_.tasti = [](int16_t& k) {
        if (k == 'a')
            k = 'b';  // the shell's change is what the control's handler sees
        if (k == 'z')
            k = 0;
    };
    mostra();

    QTest::keyClicks(prima, "xa");
    QTest::keyClicks(dopo, "az");
    QTest::keyClick(bloccata, 'q');
    griglia->setFocus();
    griglia->editItem(griglia->item(0, 0));
    auto* editor = griglia->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, 'k');

    EXPECT_EQ(tastiAllaShell(), (std::vector<std::string>{"frmProva:120", "frmProva:97", "frmProva:97",
                                                          "frmProva:122", "frmProva:113", "frmProva:107"}));
    EXPECT_EQ(prima->text(), "xb");
    EXPECT_EQ(dopo->text(), "B");
    EXPECT_EQ(vistiDalControllo, (std::vector<int16_t>{'b'}));  // the discarded z never reached it
    EXPECT_EQ(bloccata->text(), "fisso");
    EXPECT_EQ(editor->text(), "k");
}

TEST_F(TastiTest, EnterMovesOnOrClicksTheFocusedButtonAndEscapeIsChiudi) {
    auto* uno = new QLineEdit(&dialogo_);
    auto* due = new QLineEdit(&dialogo_);
    int conferme = 0, chiusure = 0;
    auto* layout = new QVBoxLayout(&dialogo_);
    layout->addWidget(uno);
    layout->addWidget(due);
    layout->addLayout(pulsantiConfermaChiudi(
        dialogo_, "cmdOK", "cmdCancel", [&] { ++conferme; }, [&] { ++chiusure; }));
    forwardKeysToShell(dialogo_);
    mostra();

    uno->setFocus();
    QTest::keyClick(uno, Qt::Key_Return);
    EXPECT_TRUE(due->hasFocus());
    QTest::keyClick(due, Qt::Key_Enter);
    auto* ok = dialogo_.findChild<QPushButton*>("cmdOK");
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_EQ(conferme, 0);  // Enter in a box never confirms
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(conferme, 1);

    // A swallowed Enter stays where it is.
    shell_.tasti = [](int16_t& k) { k = k == 13 ? 0 : k; };
    uno->setFocus();
    QTest::keyClick(uno, Qt::Key_Return);
    EXPECT_TRUE(uno->hasFocus());

    QTest::keyClick(uno, Qt::Key_Escape);
    EXPECT_EQ(chiusure, 1);
    EXPECT_TRUE(dialogo_.isVisible());  // "Chiudi" decides, here to stay open
    EXPECT_EQ(tastiAllaShell().size(), 5u);
}

TEST_F(TastiTest, EscapeInAGridCellCancelsTheEditAndKeepsTheWindowOpen) {
    auto* griglia = new QTableWidget(1, 1, &dialogo_);
    griglia->setItem(0, 0, new QTableWidgetItem("prima"));
    int chiusure = 0;
    auto* layout = new QVBoxLayout(&dialogo_);
    layout->addWidget(griglia);
    layout->addLayout(pulsantiConfermaChiudi(
        dialogo_, "cmdOK", "cmdCancel", [] {}, [&] { ++chiusure; }));
    forwardKeysToShell(dialogo_);
    mostra();

    griglia->setFocus();
    griglia->editItem(griglia->item(0, 0));
    auto* editor = griglia->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "dopo");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(chiusure, 0);
    EXPECT_EQ(griglia->item(0, 0)->text(), "prima");

    // Outside the editor Escape is "Chiudi" again.
    QTest::keyClick(griglia, Qt::Key_Escape);
    EXPECT_EQ(chiusure, 1);
}

TEST_F(TastiTest, WithoutAChiudiEscapeRejectsAndNothingGoesToTheShellUnasked) {
    auto* box = new QLineEdit(&dialogo_);
    new QVBoxLayout(&dialogo_);
    dialogo_.layout()->addWidget(box);
    enterMovesOn(dialogo_);
    mostra();
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(dialogo_.isVisible());
    EXPECT_EQ(dialogo_.result(), QDialog::Rejected);
    EXPECT_EQ(box->text(), "ab");
    EXPECT_TRUE(tastiAllaShell().empty());
}

}  // namespace
}  // namespace kaldu::ui
