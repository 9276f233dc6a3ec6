// The keys of a dialog: every press reaches the shell once whatever the
// control (made after the call, a grid's cell editor, a locked box), then
// the control's own handlers; Enter moves on or clicks the focused button,
// Escape is "Chiudi", and no button is an Enter default. Enter never
// changes a setting (a check box, an option button) and never stays in a
// date box; Escape is the "Chiudi" of the page shown and no box refuses it.
#include "core/Shell.h"
#include "tests/support/ShellDiProva.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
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

TEST_F(TastiTest, EnterOnACheckBoxAnOptionButtonOrADateMovesOnAndChangesNothing) {
    auto* casella = new QCheckBox("Casella", &dialogo_);
    auto* spenta = new QCheckBox("Spenta", &dialogo_);
    auto* opzione = new QRadioButton("Opzione", &dialogo_);
    auto* data = new QDateEdit(QDate(2026, 3, 10), &dialogo_);
    data->setDisplayFormat("dd/MM/yyyy");
    auto* dopo = new QLineEdit(&dialogo_);
    casella->setChecked(true);
    auto* layout = new QVBoxLayout(&dialogo_);
    for (QWidget* w :
         {static_cast<QWidget*>(casella), static_cast<QWidget*>(spenta), static_cast<QWidget*>(opzione),
          static_cast<QWidget*>(data), static_cast<QWidget*>(dopo)})
        layout->addWidget(w);
    forwardKeysToShell(dialogo_);
    mostra();

    // Each control, the one Enter must move to.
    const std::vector<std::pair<QWidget*, QWidget*>> passi = {
        {casella, spenta}, {spenta, opzione}, {opzione, data}, {data, dopo}};
    for (const auto& [da, a] : passi) {
        for (const auto tasto : {Qt::Key_Return, Qt::Key_Enter}) {
            da->setFocus();
            QTest::keyClick(da, tasto);
            EXPECT_TRUE(a->hasFocus()) << da->metaObject()->className() << " " << tasto;
        }
    }
    EXPECT_TRUE(casella->isChecked());
    EXPECT_FALSE(spenta->isChecked());
    EXPECT_FALSE(opzione->isChecked());
    EXPECT_EQ(data->date(), QDate(2026, 3, 10));
    // The space bar still flips a check box, as it always did.
    casella->setFocus();
    QTest::keyClick(casella, Qt::Key_Space);
    EXPECT_FALSE(casella->isChecked());
}

TEST_F(TastiTest, EscapeIsTheChiudiOfThePageShownAndNoBoxRefusesIt) {
    // Two pages, each with its "Chiudi"; the first page's is hidden while
    // the second is shown.
    auto* pagine = new QTabWidget(&dialogo_);
    auto* prima = new QWidget;
    auto* seconda = new QWidget;
    int chiusePrima = 0, chiuseSeconda = 0;
    for (auto [pagina, conta] : {std::pair{prima, &chiusePrima}, std::pair{seconda, &chiuseSeconda}}) {
        auto* chiudi = new QPushButton("Chiudi", pagina);
        setCloseButton(chiudi);
        QObject::connect(chiudi, &QPushButton::clicked, [conta = conta] { ++*conta; });
        new QVBoxLayout(pagina);
        pagina->layout()->addWidget(chiudi);
    }
    pagine->addTab(prima, "Aziende");
    pagine->addTab(seconda, "Impostazioni");
    auto* cifre = new QLineEdit(seconda);
    seconda->layout()->addWidget(cifre);
    // A box that takes digits only and refuses every other key, Enter and
    // Backspace included.
    std::vector<int16_t> visti;
    addKeyHandler(cifre, [&](int16_t& k) {
        visti.push_back(k);
        if (k < '0' || k > '9')
            k = 0;
    });
    new QVBoxLayout(&dialogo_);
    dialogo_.layout()->addWidget(pagine);
    forwardKeysToShell(dialogo_);
    mostra();
    pagine->setCurrentIndex(1);

    cifre->setFocus();
    QTest::keyClicks(cifre, "1a2");
    QTest::keyClick(cifre, Qt::Key_Backspace);
    QTest::keyClick(cifre, Qt::Key_Return);
    EXPECT_EQ(cifre->text(), "12");
    EXPECT_TRUE(cifre->hasFocus());  // the box refused Enter, as its rule says
    QTest::keyClick(cifre, Qt::Key_Escape);
    EXPECT_EQ(chiuseSeconda, 1);
    EXPECT_EQ(chiusePrima, 0);
    EXPECT_EQ(visti, (std::vector<int16_t>{'1', 'a', '2', 8, 13}));  // never Escape

    pagine->setCurrentIndex(0);
    QTest::keyClick(pagine, Qt::Key_Escape);
    EXPECT_EQ(chiusePrima, 1);
    EXPECT_EQ(chiuseSeconda, 1);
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
