// The system settings window, its companies page, the company and line
// windows and the operators window, driven offscreen through their object
// names on a data root with its configuration database and INI file.
#include "core/Globals.h"
#include "core/Registro.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Operatori.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/MenuDiProva.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "ui/common/AlberoChiavi.h"
#include "ui/setup/frmAzienda.h"
#include "ui/setup/frmConf_Systema.h"
#include "ui/setup/frmOperatori.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace kaldu::ui {
namespace {

constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";

class ImpostazioniFinestreTest : public model::ApplicazioneTest {
protected:
    void SetUp() override {
        model::ApplicazioneTest::SetUp();
        core::G().ModalitaSilenziosa = true;
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        // The base set-up leaves a database connection open. It is closed and dropped so that the
        // windows work without one held by the fixture; tests in this class must not use db_.
        db_->close();
        db_.reset();
    }
    static void click(QWidget& w, const char* nome) {
        // Looks for any kind of button, because check boxes are clicked through this helper as
        // well as push buttons.
        QTest::mouseClick(child<QAbstractButton>(w, nome), Qt::LeftButton);
    }
    // An option is clicked on its circle: a wide one has no text under its middle.
    static void scegli(QWidget& w, const char* nome) {
        auto* b = child<QAbstractButton>(w, nome);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Callers pass the key lines alone, each with its own line end, since the section heading is
    // put in front here.
    void scriviIni(const std::string& righe) { root_.write(kIni, "[GENERAL]\r\n" + righe); }

    // The line window as the user fills it.
    void lineaDaScrivere(const char* codice, const char* descrizione) {
        // This only registers the answer; the caller must then click the button that opens the
        // line window. The pointers are kept until that moment, so they have to stay valid, as
        // string literals do.
        dialoghi_.expect("frmLinea", [codice, descrizione](QDialog& d) {
            QTest::keyClicks(child<QLineEdit>(d, "txtLinea"), codice);
            QTest::keyClicks(child<QLineEdit>(d, "txtDescr"), descrizione);
            click(d, "cmdOK");
        });
    }

    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
    platform::ScriptedDesktop desktop_;
    platform::ScopedDesktop scopedDesktop_{desktop_};
};

TEST_F(ImpostazioniFinestreTest, CompanyWindowFiltersItsCodeBoxesAndCollectsTheLines) {
    frmAzienda w(model::SchedaAzienda{}, model::Applicazione().Aziende().get(), 0);
    w.show();
    auto* codice = child<QLineEdit>(w, "txtAzienda");
    codice->setFocus();
    QTest::keyClicks(codice, "7a");
    QTest::keyClick(codice, Qt::Key_Return);  // swallowed with a beep: the focus stays
    EXPECT_EQ(codice->text(), "7");
    // The beep is the one for Return; the letter a was dropped silently.
    EXPECT_EQ(desktop_.beeps, 1);
    QApplication::clipboard()->setText("1x");
    QTest::keySequence(codice, QKeySequence::Paste);
    // The paste is refused as a whole: had its digit been let in, the box would read 71.
    EXPECT_EQ(codice->text(), "7");
    QFocusEvent uscita(QEvent::FocusOut);
    QApplication::sendEvent(codice, &uscita);
    // Leaving the box pads the code to two digits, 7 to 07. The event is sent by hand, so no real
    // change of focus is needed.
    EXPECT_EQ(codice->text(), "07");
    EXPECT_TRUE(child<QLineEdit>(w, "txtVorsep")->isVisible());

    lineaDaScrivere("1", "UOMO");
    click(w, "Command2");
    // An expectation answers one opening, so the second click needs its own.
    lineaDaScrivere("1", "DONNA");  // the same code adds nothing
    click(w, "Command2");
    auto* linee = child<QListWidget>(w, "ListLinee");
    ASSERT_EQ(linee->count(), 1);
    // The typed code 1 is padded to 01, and the first description stays after the repeated code.
    EXPECT_EQ(linee->item(0)->text(), "01 - UOMO");
    EXPECT_FALSE(child<QPushButton>(w, "Command3")->isEnabled());

    QTest::keyClicks(child<QLineEdit>(w, "txtDescrAzienda"), "LANIFICIO ROSSI");
    scegli(w, "optTipologia(1)");
    click(w, "cmdOK");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.scheda.MyTxtAzienda, "07");
    EXPECT_EQ(w.scheda.MyOptTipologia, 1);
    // When nothing was chosen for it, this field comes back as one blank and not as an empty
    // string.
    EXPECT_EQ(w.scheda.MyLblPathDWH, " ");
    // The lines are handed back as the texts shown in the list, code and description together.
    EXPECT_EQ(w.scheda.Linee, std::vector<std::string>{"01 - UOMO"});
    EXPECT_TRUE(box_.calls().empty());

    // With 1 as the last argument the txtVorsep box is hidden and holds 000, so the company still
    // gets a value the user never types.
    frmAzienda esterna(model::SchedaAzienda{}, nullptr, 1);
    esterna.show();
    EXPECT_FALSE(child<QLineEdit>(esterna, "txtVorsep")->isVisible());
    EXPECT_EQ(child<QLineEdit>(esterna, "txtVorsep")->text(), "000");
}

TEST_F(ImpostazioniFinestreTest, HomeScreenIconsAndTheSettingsPage) {
    scriviIni("TipoImportazione=5\r\n");
    {
        // The inner block matters: the flag rises when the window is built and must be down again
        // once it is destroyed.
        frmConf_Systema w;
        EXPECT_TRUE(core::G().ConfigurazioneAperta);
        EXPECT_FALSE(child<QWidget>(w, "lblFunz(1)")->isEnabled());
        // Called directly and not by mouse, so the method itself has to respect the disabled icon.
        // This window is never shown, so isVisible would be false in any case; isHidden would
        // change if the page were opened.
        w.clickFunzione(1);
        EXPECT_TRUE(child<QWidget>(w, "PicFunz(1)")->isHidden());
    }
    EXPECT_FALSE(core::G().ConfigurazioneAperta);

    // The values are picked for their edge cases: a speed the list does not offer and a copy count
    // of zero.
    scriviIni("TipoImportazione=0\r\nTipoTerm=3\r\nComSpeed=4800\r\nNumeroCopie=0\r\n");
    core::ScriviRegistro(platform::HKEY_USERS, ".DEFAULT\\Software\\Bresquala\\Kaldu2000\\Main", "Version",
                         "2.4.1");
    MenuDiProva menu;
    ScopedMenuPrincipale scopedMenu(menu);
    // Three different sizes, so that a picture can be recognised later by its width alone.
    QPixmap home(10, 10), top(20, 20), barra(30, 30);
    menu.immagini[{"ImageList", "1"}] = home;
    menu.immagini[{"ImageListTOP", "1"}] = top;
    menu.immagini[{"ImageListBarra", "SISTEMA1"}] = barra;
    frmConf_Systema w;
    w.resize(1024, 768);
    w.show();
    EXPECT_EQ(child<QLabel>(w, "imgLogo")->toolTip(), "KALDU2000 - Version 2.4.1");
    EXPECT_EQ(w.windowTitle(), "Kaldu - Menu");
    EXPECT_EQ(child<QLabel>(w, "lblTop1")->pixmap().width(), 30);
    // The highlight moves only through the background.
    w.evidenzia(0);
    w.evidenzia(2);
    EXPECT_EQ(w.FunzioneEvidenziata(), 0);
    // Here -1 stands for the background. It clears the highlight, and only then can icon 2 take
    // it; the direct step from 0 to 2 above was ignored.
    w.evidenzia(-1);
    w.evidenzia(2);
    EXPECT_EQ(w.FunzioneEvidenziata(), 2);
    EXPECT_EQ(child<QWidget>(w, "lblFunz(2)")->property("Tag").toString(), "ON");

    w.clickFunzione(1);
    auto* pagina = child<QWidget>(w, "PicFunz(1)");
    ASSERT_TRUE(pagina->isVisible());
    w.clickFunzione(0);  // ignored while a page is open
    EXPECT_TRUE(child<QWidget>(w, "PicFunz(0)")->isHidden());
    // The options count from 0 and the stored type from 1: TipoTerm=3 ticks option 2, and option 3
    // is saved as 4 below.
    EXPECT_TRUE(child<QRadioButton>(w, "OptTipoTerm(2)")->isChecked());
    EXPECT_TRUE(child<QPushButton>(w, "cmdOperatori")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(w, "port")->isVisible());
    // The speed 4800 is not in the list, so nothing is selected; confirming then stores 115200. A
    // copy count of 0 is likewise shown and saved as 2.
    EXPECT_EQ(child<QComboBox>(w, "cmbComSpeed")->currentIndex(), -1);
    EXPECT_EQ(child<QLineEdit>(w, "txtCopie")->text(), "2");

    // Changing the type swaps the two parts of the page: the operators button goes and the port
    // group appears.
    scegli(w, "OptTipoTerm(3)");
    EXPECT_FALSE(child<QPushButton>(w, "cmdOperatori")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(w, "port")->isVisible());
    QTest::keyClicks(child<QLineEdit>(w, "txtEuro(1)"), "eur");
    EXPECT_EQ(child<QLineEdit>(w, "txtEuro(1)")->text(), "EUR");

    // Ticking the device with no export path, the file choice cancelled.
    click(w, "CheckIOSDevice");
    // The tick is taken back because the path it needs was not given, and the path button stays
    // hidden.
    EXPECT_FALSE(child<QCheckBox>(w, "CheckIOSDevice")->isChecked());
    EXPECT_FALSE(child<QPushButton>(w, "cmdIOSPath")->isVisible());
    ASSERT_EQ(box_.texts(), std::vector<std::string>{"Path XML Apache obbligatorio"});

    click(w, "cmdOK");
    EXPECT_TRUE(pagina->isHidden());
    EXPECT_EQ(core::G().TipoTerminaleCorrente, "4");
    EXPECT_EQ(core::G().VelocitaComCorrente, "115200");
    EXPECT_EQ(core::G().NumeroCopieCorrente, 2);
    // Confirming the page lowers the flag although the window still exists.
    EXPECT_FALSE(core::G().ConfigurazioneAperta);
    // The menu's pictures follow the language; a missing one changes nothing.
    EXPECT_EQ(menu.impostate, (QStringList{"ImageHome:10", "Image1:20"}));
}

TEST_F(ImpostazioniFinestreTest, CompaniesPageAddsACompanyThroughTheCompanyWindow) {
    scriviIni("TipoImportazione=1\r\n");
    frmConf_Systema w;
    w.show();
    w.clickFunzione(0);
    ASSERT_TRUE(child<QWidget>(w, "PicFunz(0)")->isVisible());
    // The line window's answer is registered inside this one, right before the click that opens
    // it, because it runs while the company window is still open.
    dialoghi_.expect("frmAzienda", [this](QDialog& d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtAzienda"), "7");
        QTest::keyClicks(child<QLineEdit>(d, "txtDescrAzienda"), "LANIFICIO ROSSI");
        scegli(d, "optTipologia(1)");
        lineaDaScrivere("1", "UOMO");
        click(d, "Command2");
        click(d, "cmdOK");
    });
    click(w, "Command1");
    auto* albero = child<AlberoChiavi>(w, "TreeViewAziende");
    // A company's node is found by padded code, dash and name. Its lines lose the blanks around
    // the dash: 01 - UOMO in the company window is 01-UOMO in the tree.
    auto* nodo = albero->nodo("07-LANIFICIO ROSSI");
    ASSERT_NE(nodo, nullptr);
    ASSERT_EQ(nodo->childCount(), 1);
    EXPECT_EQ(nodo->child(0)->text(0), "01-UOMO");
    // Read back through the model, so it is the stored company that is checked. With import type 1
    // the code 000 comes from the hidden box.
    EXPECT_EQ(model::Applicazione().Aziende()->Item("07")->Ditta, "000");

    // A line node opens its company, whose code cannot change.
    EXPECT_FALSE(child<QPushButton>(w, "Command3")->isEnabled());
    albero->setCurrentItem(nodo->child(0));
    // Making an item current is not a click in Qt, so the click is raised separately with the
    // node's key.
    albero->cliccato(albero->chiave(nodo->child(0)));
    dialoghi_.expect("frmAzienda", [](QDialog& d) {
        EXPECT_TRUE(child<QLineEdit>(d, "txtAzienda")->isReadOnly());
        EXPECT_EQ(child<QLineEdit>(d, "txtAzienda")->text(), "07");
        click(d, "cmdCancel");
    });
    click(w, "Command3");
    EXPECT_EQ(core::G().TestoAppoggio, "07");
    // A store refused is shown, and the tree shows what is stored.
    dialoghi_.expect("frmAzienda", [](QDialog& d) {
        // Setting the text directly goes past the key filter, which takes digits only, so this
        // code gets as far as the store and is refused there.
        child<QLineEdit>(d, "txtAzienda")->setText("8/");
        child<QLineEdit>(d, "txtDescrAzienda")->setText("FILATURA");
        click(d, "cmdOK");
    });
    click(w, "Command1");
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("8/"), std::string::npos);
    // The refused company leaves no node behind.
    EXPECT_EQ(albero->topLevelItemCount(), 1);

    click(w, "Command4");
    EXPECT_TRUE(child<QWidget>(w, "PicFunz(0)")->isHidden());
}

TEST_F(ImpostazioniFinestreTest, OperatorsWindowAddsRenamesAndDeletesAfterTheQuestion) {
    frmOperatori w;
    w.show();
    dialoghi_.expect("frmOperatore", [](QDialog& d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtCodiceOperatore"), "07");
        QTest::keyClicks(child<QLineEdit>(d, "txtNominativoOperatore"), "Rossi");
        click(d, "cmdOK");
    });
    click(w, "cmdAggiungi");
    auto* elenco = child<QTreeWidget>(w, "ListOperatori");
    ASSERT_EQ(elenco->topLevelItemCount(), 1);
    // Changing and deleting work on the current row, so one is chosen before each click.
    elenco->setCurrentItem(elenco->topLevelItem(0));
    dialoghi_.expect("frmOperatore", [](QDialog& d) {
        child<QLineEdit>(d, "txtNominativoOperatore")->setText("Bianchi");
        click(d, "cmdOK");
    });
    click(w, "cmdModifica");
    // Read again from the store, to show that the new name was saved and not just displayed.
    ASSERT_EQ(model::LeggiOperatori().size(), 1u);
    EXPECT_EQ(model::LeggiOperatori()[0].Nominativo, "Bianchi");

    // A code already stored is refused and shown.
    dialoghi_.expect("frmOperatore", [](QDialog& d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtCodiceOperatore"), "07");
        QTest::keyClicks(child<QLineEdit>(d, "txtNominativoOperatore"), "Verdi");
        click(d, "cmdOK");
    });
    click(w, "cmdAggiungi");
    ASSERT_EQ(box_.texts().size(), 1u);
    EXPECT_EQ(box_.texts()[0], "Codice Operatore già presente!");

    elenco->setCurrentItem(elenco->topLevelItem(0));
    // Answering no must leave the operator stored; the same click with yes then removes it.
    box_.queue(platform::IDNO);
    click(w, "cmdElimina");
    EXPECT_EQ(model::LeggiOperatori().size(), 1u);
    // The item is fetched anew and not kept from before, because a pointer to a tree item does not
    // survive a refill of the list.
    elenco->setCurrentItem(elenco->topLevelItem(0));
    box_.queue(platform::IDYES);
    click(w, "cmdElimina");
    EXPECT_TRUE(model::LeggiOperatori().empty());
    EXPECT_EQ(elenco->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace kaldu::ui
