// The windows driven through their object names, offscreen: the event
// window with its participation dialog, the participation dialog's close
// box and typing, the operator dialog, the wait window's picture, and the
// common layer's key filters and modal runner.
#include "core/Shell.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "ui/checks/frmOperatore.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"
#include "ui/common/frmAttesa.h"
#include "ui/setup/frmAziendaManif.h"
#include "ui/setup/frmManifestazione.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <utility>

namespace kaldu::ui {
namespace {

using platform::IDYES;

// Works the windows by clicks and key strokes, then checks the widgets, the record handed back to
// the caller and the calls noted by a recording shell. The fixture replaces message box, shell,
// modal runner, clock and desktop with doubles, each declared just before the scope that installs
// it so that the scope is undone first. Modal windows open inside the click or call that starts
// them, so a test registers its answer with expect, and queues a yes or no on box_, beforehand. A
// dialog nobody expected is rejected and counted as a failure.
class FinestreTest : public ::testing::Test {
protected:
    static void click(QWidget& w, const char* nome) {
        QTest::mouseClick(child<QPushButton>(w, nome), Qt::LeftButton);
    }

    // The texts pile up over the whole test, so a later check has to list the earlier messages
    // too.
    std::vector<std::string> messaggi() const { return box_.texts(); }

    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    core::ShellDiProva shell_;
    core::ScopedShell scopedShell_{shell_};
    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
    // The windows' default dates are counted from this day, 1 March 2026.
    platform::FakeClock clock_{{2026, 3, 1, 9, 0, 0, 0}};
    platform::ScopedClock scopedClock_{clock_};
    platform::ScriptedDesktop desktop_;
    platform::ScopedDesktop scopedDesktop_{desktop_};
};

// Company 01 has no lines and company 02 has two, so one set of data covers both the hidden and
// the visible line box. The event count is captured by value because the function object is called
// after this function has returned.
model::FontiManifestazione fonti(int32_t eventi = 0) {
    model::FontiManifestazione f;
    f.aziende = [] {
        return std::vector<model::VoceAzienda>{{"01", "Lanificio", {}},
                                               {"02", "Tessuti", {{"L1", "Uomo"}, {"L2", "Donna"}}}};
    };
    f.numeroEventi = [eventi] { return eventi; };
    f.confronto = [] { return model::EventoConfronto{"Fiera di marzo", "20260310"}; };
    return f;
}

TEST_F(FinestreTest, EventWindowAddsARowThroughTheDialogAndConfirms) {
    // The window writes its outcome into this record on confirm, so the record has to outlive the
    // window.
    model::ConsegnaManifestazione in;
    frmManifestazione w(in, fonti(1));
    w.show();
    EXPECT_EQ(child<QDateEdit>(w, "txtData")->date(), QDate(2026, 3, 1));
    // With nothing handed in, the start is the clock's day and the deadline falls two days later:
    // 1 March gives 3 March.
    EXPECT_EQ(child<QDateEdit>(w, "txtScadenza")->date(), QDate(2026, 3, 3));
    EXPECT_EQ(shell_.chiamate("ImpostaForm").size(), 1u);
    EXPECT_EQ(shell_.chiamate("Traduci").size(), 6u);  // the grid headings

    QTest::keyClicks(child<QLineEdit>(w, "txtManifestazione"), "Fiera d'autunno");
    QTest::keyClicks(child<QLineEdit>(w, "txtSigla"), "fax");  // upper case, two letters
    EXPECT_EQ(child<QLineEdit>(w, "txtSigla")->text(), "FA");
    // Fifteen keys for the description and three for the code make 18. The x that the full box
    // drops is counted as well, since the shell sees the key before the box decides on it.
    EXPECT_EQ(shell_.chiamate("GestioneTastiForm").size(), 18u);  // each key once
    child<QDateEdit>(w, "txtData")->setDate(QDate(2026, 9, 1));
    child<QDateEdit>(w, "txtScadenza")->setDate(QDate(2026, 9, 5));
    // Ticking this box must tick chkOffertaPerLinea with it, without a click of its own.
    child<QCheckBox>(w, "chkClientiDiversi")->setChecked(true);
    EXPECT_TRUE(child<QCheckBox>(w, "chkOffertaPerLinea")->isChecked());

    // Registered before the click on Command1(0), because that click returns only once the dialog
    // has closed.
    dialoghi_.expect("frmAziendaManif", [](QDialog& d) {
        EXPECT_FALSE(child<QComboBox>(d, "cmbLinea")->isVisible());  // the first company has no lines
        // Index 1 is company 02, which has lines, so the line box appears; index 1 in that box is
        // then L2, Donna.
        child<QComboBox>(d, "cmbAzienda")->setCurrentIndex(1);
        EXPECT_TRUE(child<QComboBox>(d, "cmbLinea")->isVisible());
        child<QComboBox>(d, "cmbLinea")->setCurrentIndex(1);
        QTest::keyClicks(child<QLineEdit>(d, "txtCollezione"), "aut");
        QTest::keyClicks(child<QLineEdit>(d, "txtDescrColl"), "Autunno");
        click(d, "cmdOK");
    });
    click(w, "Command1(0)");
    auto* griglia = child<QTableWidget>(w, "Griglia");
    ASSERT_EQ(griglia->rowCount(), 1);
    // The columns follow the order of a handed-in row: company code and name, line code and name,
    // collection code and description.
    EXPECT_EQ(griglia->item(0, 0)->text(), "02");
    EXPECT_EQ(griglia->item(0, 3)->text(), "Donna");
    EXPECT_EQ(griglia->item(0, 4)->text(), "AUT");

    click(w, "cmdOK");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(box_.calls().empty());
    // The count tells the caller how the window ended: 1 for the one row here, 0 in the next test
    // once the grid is emptied, and -1 after a cancel.
    EXPECT_EQ(w.scheda.UserDataCount, 1);
    EXPECT_EQ(in.ManifDescrizione, "Fiera d'autunno");
    // Dates leave as year, month, day: 1 September 2026 becomes 20260901.
    EXPECT_EQ(in.ManifDataInizio, "20260901");
    EXPECT_EQ(in.ManifScadenza, "20260905");
    EXPECT_EQ(in.ManifSigla, "FA");
    EXPECT_TRUE(in.ManifClientiDiversiPerLinea);
    // Rows are counted from 1 here, while the grid counts from 0: grid row 0 is entry 1.
    EXPECT_EQ(w.scheda.AziendaManifestazioneLinea(1), "L2");
}

TEST_F(FinestreTest, EventWindowShowsHandedInRowsChangesAndRemovesThem) {
    // The start is handed in as day, month, year and without its leading zero: 1032026 is read as
    // 1 March 2026.
    model::ConsegnaManifestazione in{false, "Fiera", "1032026", "", "FI", false, true};
    {
        // This window is never shown, so the row heights must be set while it is built. Company 03
        // is not among the sources' companies, which means handed-in rows are displayed as given
        // and not looked up. The block ends the window before the next one opens on the same
        // record.
        frmManifestazione lunga(
            in, fonti(),
            {{"02", "Tessuti", "L1", "Uomo", "AA", "Autunno"},
             {"03", "Lanificio di una ragione sociale lunga che va a capo", "L2", "Donna", "BB", "x"}});
        auto* g = child<QTableWidget>(lunga, "Griglia");
        EXPECT_GT(g->rowHeight(1), g->rowHeight(0));  // grown to its wrapped text
    }
    frmManifestazione w(in, fonti(), {{"02", "Tessuti", "L1", "Uomo", "AA", "Autunno"}});
    w.show();
    EXPECT_EQ(child<QDateEdit>(w, "txtData")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<QDateEdit>(w, "txtScadenza")->date(), QDate(2026, 3, 3));
    EXPECT_TRUE(child<QCheckBox>(w, "chkOffertaPerLinea")->isChecked());
    auto* griglia = child<QTableWidget>(w, "Griglia");
    ASSERT_EQ(griglia->rowCount(), 1);

    // "Modifica" and "Elimina" are greyed while no row is chosen.
    auto* modifica = child<QPushButton>(w, "Command1(1)");
    auto* elimina = child<QPushButton>(w, "Command1(2)");
    // Reads both buttons together, so that each change of selection is checked with one
    // comparison.
    const auto abilitati = [&] { return std::pair{modifica->isEnabled(), elimina->isEnabled()}; };
    EXPECT_EQ(abilitati(), std::pair(false, false));
    griglia->selectRow(0);
    EXPECT_EQ(abilitati(), std::pair(true, true));
    griglia->clearSelection();
    EXPECT_EQ(abilitati(), std::pair(false, false));

    // The selection was just cleared, and without a row the button would be disabled and the
    // dialog would not open.
    griglia->selectRow(0);
    dialoghi_.expect("frmAziendaManif", [](QDialog& d) {
        // On a change the company and the collection code stay fixed; the description is what this
        // test alters.
        EXPECT_FALSE(child<QComboBox>(d, "cmbAzienda")->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(d, "txtCollezione")->isReadOnly());
        // Keys sent to the read-only box are dropped, so AA stays as it was.
        QTest::keyClicks(child<QLineEdit>(d, "txtCollezione"), "x");
        EXPECT_EQ(child<QLineEdit>(d, "txtCollezione")->text(), "AA");
        EXPECT_EQ(child<QComboBox>(d, "cmbLinea")->currentText(), "L1 Uomo");
        child<QLineEdit>(d, "txtDescrColl")->setText("Autunno-Inverno");
        click(d, "cmdOK");
    });
    click(w, "Command1(1)");
    // Still one row: the changed entry takes the old one's place and is not added after it.
    ASSERT_EQ(griglia->rowCount(), 1);
    EXPECT_EQ(griglia->item(0, 5)->text(), "Autunno-Inverno");
    EXPECT_EQ(abilitati(), std::pair(true, true));  // the row changed stays chosen

    griglia->selectRow(0);
    // Queued first, because the question is asked while the click is still being handled.
    box_.queue(IDYES);
    click(w, "Command1(2)");
    EXPECT_EQ(griglia->rowCount(), 0);
    EXPECT_EQ(abilitati(), std::pair(false, false));  // the list is empty
    click(w, "cmdOK");
    // The first text is the question answered with yes, the second the refusal to confirm an empty
    // grid, which leaves the window open.
    EXPECT_EQ(messaggi(),
              (std::vector<std::string>{"Confermi eliminazione ?", "Inserire almeno un Listino !!!"}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.scheda.UserDataCount, 0);

    w.close();  // the close box changes nothing
    EXPECT_EQ(w.scheda.UserDataCount, 0);
    EXPECT_EQ(in.ManifDescrizione, "Fiera");
}

TEST_F(FinestreTest, EventWindowWithoutCompaniesAndItsCancel) {
    model::ConsegnaManifestazione in{false, "Fiera", "01032026", "", "FI", false, false};
    auto f = fonti();
    // Only the company source is replaced; the other two keep their answers.
    f.aziende = [] { return std::vector<model::VoceAzienda>{}; };
    frmManifestazione w(in, f);
    w.show();
    EXPECT_FALSE(child<QPushButton>(w, "Command1(1)")->isEnabled());  // an empty list
    EXPECT_FALSE(child<QPushButton>(w, "Command1(2)")->isEnabled());
    // No dialog is registered, so if the window opened one in spite of having no company to offer,
    // the test would fail.
    click(w, "Command1(0)");
    EXPECT_EQ(messaggi(), std::vector<std::string>{"Nessuna Azienda memorizzata sul Sistema!"});
    click(w, "cmdCancel");
    EXPECT_FALSE(w.isVisible());
    // A cancel gives -1, apart from the 0 of an empty grid, and blanks the handed-in record. The
    // close box in the test before left that record as it was, so the two ways out are not the
    // same for the caller.
    EXPECT_EQ(w.scheda.UserDataCount, -1);
    EXPECT_EQ(in.ManifDescrizione, "");
    EXPECT_EQ(in.ManifDataInizio, "");
}

TEST_F(FinestreTest, ParticipationDialogTypingBackspaceAndCloseBox) {
    frmAziendaManif d;
    // The companies and the starting choice go in before carica, which fills the boxes from them
    // and has to succeed before the window is shown. Company 02 is chosen because it has lines.
    d.scheda.aziende = fonti().aziende();
    d.scheda.valori.MyCmbAzienda = "02";
    ASSERT_TRUE(d.carica());
    d.show();
    auto* collezione = child<QLineEdit>(d, "txtCollezione");
    QTest::keyClicks(collezione, "abcdef");
    // The box turns letters to upper case and holds five, so the sixth is dropped.
    EXPECT_EQ(collezione->text(), "ABCDE");
    // A paste the box's filter would change goes through it; the box stays within its length.
    collezione->clear();
    QApplication::clipboard()->setText("xy");
    QTest::keySequence(collezione, QKeySequence::Paste);
    EXPECT_EQ(collezione->text(), "XY");

    auto* linea = child<QComboBox>(d, "cmbLinea");
    linea->setFocus();
    linea->setCurrentIndex(0);
    // Backspace takes the combo box back to no choice, index -1. Since company 02 has lines, the
    // confirm below is then refused.
    QTest::keyClick(linea, Qt::Key_Backspace);
    EXPECT_EQ(linea->currentIndex(), -1);
    // Filled in so that the line is what the message complains about.
    child<QLineEdit>(d, "txtDescrColl")->setText("Autunno");
    click(d, "cmdOK");
    EXPECT_EQ(messaggi(), std::vector<std::string>{"Linea Obbligatoria !!"});
    EXPECT_TRUE(d.isVisible());

    d.close();  // the close box is "Chiudi"
    // Index -1 tells the caller that no company was confirmed, even though 02 had been chosen on
    // opening.
    EXPECT_EQ(d.scheda.valori.MyCmbAziendaListIndex, -1);
}

TEST_F(FinestreTest, ParticipationDialogLockedForAChangeShowsItAndStartsOnTheDescription) {
    frmAziendaManif d;
    d.scheda.aziende = fonti().aziende();
    d.scheda.valori.MyCmbAzienda = "02";
    d.scheda.valori.MytxtCollezione = "PE";
    ASSERT_TRUE(d.carica());
    // Locking comes after carica, which has put the code PE into the box, and before the window is
    // shown, so the first focus can already skip the locked box.
    d.blocca(true);
    d.show();
    d.activateWindow();
    // Qt gives keyboard focus only to widgets of an active window; without this wait the focus
    // checks could fail by chance.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(child<QLabel>(d, "Label7")->text(), "    Azienda Gestita");
    auto* collezione = child<QLineEdit>(d, "txtCollezione");
    auto* descrizione = child<QLineEdit>(d, "txtDescrColl");
    EXPECT_TRUE(descrizione->hasFocus());
    // The locked box must look different from one that can be edited.
    EXPECT_NE(collezione->palette().color(QPalette::Base), descrizione->palette().color(QPalette::Base));
    // Tab from the description never lands on the locked code.
    for (int i = 0; i < 4; ++i) {
        // The focused widget is looked up anew on each turn, because the Tab before has moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), collezione);
    }
    // The keys go straight to the box although it has no focus, so it is the lock itself that must
    // refuse them.
    QTest::keyClicks(collezione, "X");
    EXPECT_EQ(collezione->text(), "PE");
}

TEST_F(FinestreTest, OperatorDialogNewUpdateAndCancel) {
    frmOperatore nuovo;
    // One answer covers two confirms: the first, with no name, is refused and leaves the dialog
    // open, and the second ends it.
    dialoghi_.expect("frmOperatore", [this](QDialog& d) {
        EXPECT_TRUE(child<QLineEdit>(d, "txtCodiceOperatore")->isEnabled());
        QTest::keyClicks(child<QLineEdit>(d, "txtCodiceOperatore"), "07");
        click(d, "cmdOK");
        EXPECT_EQ(messaggi(), std::vector<std::string>{"Parametri inseriti insufficienti"});
        QTest::keyClicks(child<QLineEdit>(d, "txtNominativoOperatore"), " Rossi ");
        click(d, "cmdOK");
    });
    // The result is code and name joined by a bar, with the blanks around the name trimmed: "
    // Rossi " comes back as Rossi.
    EXPECT_EQ(nuovo.newOperatore(""), "07|Rossi");

    frmOperatore cambia;
    // The shell sets the dialog up before its boxes are filled.
    std::string alloImposta = "?";
    // The hook runs while the shell prepares the dialog. The question mark is a marker: finding an
    // empty string afterwards proves both that the hook ran and that the code box was still empty
    // then.
    shell_.impostaForm = [&](const core::Finestra& f) {
        alloImposta =
            child<QLineEdit>(*static_cast<QWidget*>(f.widget), "txtCodiceOperatore")->text().toStdString();
    };
    dialoghi_.expect("frmOperatore", [](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, "Label7")->text(), "    Operatore");
        // The code cannot be edited on an update; only the name changes, so 07 comes back with the
        // new one.
        EXPECT_FALSE(child<QLineEdit>(d, "txtCodiceOperatore")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(d, "txtCodiceOperatore")->text(), "07");
        child<QLineEdit>(d, "txtNominativoOperatore")->setText("Bianchi");
        click(d, "cmdOK");
    });
    EXPECT_EQ(cambia.updateOperatore("07|Rossi"), "07|Bianchi");
    EXPECT_EQ(alloImposta, "");
    // The hook holds a reference to a local of this test, while shell_ lives on after it, so it is
    // removed as soon as it has served.
    shell_.impostaForm = nullptr;

    frmOperatore annulla;
    dialoghi_.expect("frmOperatore", [](QDialog& d) { click(d, "cmdCancel"); });
    // Cancel gives an empty string, whereas the close box below returns the text that was passed
    // in. Callers have to tell these two outcomes apart.
    EXPECT_EQ(annulla.updateOperatore("07|Rossi"), "");
    frmOperatore chiuso;
    dialoghi_.expect("frmOperatore", [](QDialog& d) { d.close(); });
    EXPECT_EQ(chiuso.updateOperatore("07|Rossi"), "07|Rossi");
    // Four dialogs were opened and each was prepared once; the refused confirm did not cause a
    // second call.
    EXPECT_EQ(shell_.chiamate("ImpostaForm").size(), 4u);
}

TEST_F(FinestreTest, WaitWindowShowsTheShippedAnimationOrTheFileBesideTheProgram) {
    QTemporaryDir vuota;
    // The folder has no attendere.gif, so the window must fall back on the built-in animation.
    frmAttesa senza(nullptr, vuota.path());
    senza.mostra();
    EXPECT_TRUE(senza.isVisible());
    // Not modal, because the caller carries on working while it is shown.
    EXPECT_FALSE(senza.isModal());
    ASSERT_TRUE(senza.animazione()->isValid());
    // More than one frame marks the built-in animation; the GIF written further down has just one.
    EXPECT_GT(senza.animazione()->frameCount(), 1);
    EXPECT_EQ(senza.animazione()->state(), QMovie::Running);
    EXPECT_EQ(child<QLabel>(senza, "GifTest")->movie(), senza.animazione());
    senza.lblProg()->setText("Copia in corso");
    senza.close();
    EXPECT_FALSE(senza.isVisible());

    QTemporaryDir rotta;
    QFile nonGif(rotta.filePath("attendere.gif"));
    ASSERT_TRUE(nonGif.open(QIODevice::WriteOnly));
    nonGif.write("not a picture");
    // Closed before the window is built, so that the bytes have reached the file when it is
    // opened.
    nonGif.close();
    frmAttesa illeggibile(nullptr, rotta.path());
    illeggibile.mostra();
    // A file that is present but unreadable is not replaced by the built-in animation: there is no
    // picture, and the window still opens.
    EXPECT_FALSE(illeggibile.animazione()->isValid());
    EXPECT_TRUE(illeggibile.isVisible());

    // The smallest GIF: one transparent pixel.
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                         0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    QTemporaryDir cartella;
    QFile gif(cartella.filePath("attendere.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write(reinterpret_cast<const char*>(kGif), sizeof kGif);
    gif.close();
    frmAttesa con(nullptr, cartella.path());
    con.mostra();
    EXPECT_TRUE(con.animazione()->isValid());
    EXPECT_EQ(con.animazione()->frameCount(), 1);  // the file's, not the shipped one
}

TEST_F(FinestreTest, TheBusyPointerIsOneSettingPutBackAtTheEndOfItsScope) {
    platform::RecordingUiServices ui;
    platform::ScopedUiServices scoped(ui);
    {
        BusyPointer busy;
        // Without an argument the scope sets the hourglass.
        EXPECT_EQ(ui.pointer(), platform::POINTER_HOURGLASS);
        {
            BusyPointer freccia(platform::POINTER_ARROW_HOURGLASS);
            EXPECT_EQ(ui.pointer(), platform::POINTER_ARROW_HOURGLASS);
        }
        // The inner scope puts back what it found, the outer hourglass, and not the default
        // pointer.
        EXPECT_EQ(ui.pointer(), platform::POINTER_HOURGLASS);
        ui.setPointer(platform::POINTER_DEFAULT);  // a long job's own reset
    }
    // The outer scope ends after the pointer was already reset, and must leave it at the default.
    EXPECT_EQ(ui.pointer(), platform::POINTER_DEFAULT);
}

TEST_F(FinestreTest, KeyFiltersRefuseWhatTheirHandlerRefusesAndUnexpectedDialogsFail) {
    QLineEdit box;
    // The handler gets the key code by reference, and setting it to 0 refuses the key. Code 8 is
    // Backspace: it is let through, as otherwise the box could not be corrected.
    addKeyHandler(&box, [](int16_t& k) {
        if (k != 8 && (k < '0' || k > '9')) {
            platform::desktop().beep();
            k = 0;
        }
    });
    box.show();
    QTest::keyClicks(&box, "1a2");
    EXPECT_EQ(box.text(), "12");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "1");
    QApplication::clipboard()->setText("3x");
    QTest::keySequence(&box, QKeySequence::Paste);
    // One refused character rejects the entire paste: the 3 in 3x would have been accepted by
    // itself, but is not inserted.
    EXPECT_EQ(box.text(), "1");  // refused whole
    QApplication::clipboard()->setText("34");
    QTest::keySequence(&box, QKeySequence::Paste);
    EXPECT_EQ(box.text(), "134");
    // One beep for the typed a and one for the x in the refused paste.
    EXPECT_EQ(desktop_.beeps, 2);
    // The standard menu of a line edit offers a Paste of its own; without it, the mouse has no
    // such way past the key handler.
    EXPECT_EQ(box.contextMenuPolicy(), Qt::NoContextMenu);

    normaliseOnLeave(&box, [](const QString& t) { return t.rightJustified(5, '0'); });
    QLineEdit altro;
    altro.show();
    box.setFocus();
    altro.setFocus();
    // The event is sent by hand, so the check does not depend on the window system moving the
    // focus. Should a real one have arrived too, the result is the same: 134 becomes 00134, and a
    // text already five long is left alone.
    QFocusEvent uscita(QEvent::FocusOut);
    QApplication::sendEvent(&box, &uscita);
    EXPECT_EQ(box.text(), "00134");

    frmOperatore inatteso;
    // Declared outside the macro, because the value is assigned in the statement being watched for
    // the failure and read after it.
    std::string risultato;
    EXPECT_NONFATAL_FAILURE(risultato = inatteso.newOperatore("01|x"), "unexpected dialog frmOperatore");
    EXPECT_EQ(risultato, "01|x");  // rejected at once, not left to block the test
}

}  // namespace
}  // namespace kaldu::ui
