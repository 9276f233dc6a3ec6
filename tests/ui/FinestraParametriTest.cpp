// The general parameters window driven offscreen through its object names:
// typing a new master account into the grid's cell editors, the number
// boxes' keys, the check boxes' rules, and the back-office dialog opened by
// a mouse release only.
#include "model/Mastro.h"
#include "platform/Paths.h"
#include "platform/qt/QtUiServices.h"
#include "tests/model/ParametriFixture.h"
#include "tests/support/ImpostazioniTenuteAltrove.h"
#include "tests/support/RecordingWaitNotice.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/common/Finestre.h"
#include "ui/setup/frmParametri.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

namespace kaldu::ui {
namespace {

class FinestraParametriTest : public model::DatiParametriTest {
protected:
    static void click(QWidget& w, const char* nome) {
        QTest::mouseClick(child<QPushButton>(w, nome), Qt::LeftButton);
    }

    // Types `testo` into the cell's editor and accepts it with Enter.
    static void scriviCella(QTableWidget& g, int riga, int colonna, const QString& testo) {
        // Moving to the cell opens its editor (every trigger edits); the same
        // cell again needs asking.
        const auto editorAperto = [&g]() -> QLineEdit* {
            for (auto* e : g.viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    return e;
            return nullptr;
        };
        g.setCurrentCell(riga, colonna);
        if (!editorAperto())
            g.editItem(g.item(riga, colonna));
        QLineEdit* editor = editorAperto();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, testo);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits on the next turn
    }

    static void mostra(QDialog& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A click on the box's label, where a check box takes it.
    static void spunta(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }

    ScriptedDialogs dialoghi_;
    ScopedModalRunner scopedDialoghi_{dialoghi_};
    platform::ScriptedDesktop desktop_;
    platform::ScopedDesktop scopedDesktop_{desktop_};
};

TEST_F(FinestraParametriTest, ANewAccountTypedIntoTheGridIsStoredNormalised) {
    prepara(1, "TipoImportazione=1\r\nTipoTerm=2\r\nGestioneTirFC=1\r\n");
    core::G().SuffissoTitolo = "- Lanificio - Fiera";
    frmParametri w;
    mostra(w);
    EXPECT_EQ(w.windowTitle(), "Parametri Generali - Lanificio - Fiera");
    EXPECT_EQ(child<QWidget>(w, "Label7")->property("text").toString(),
              "    Numerazione Offerte e Impostazione Controlli");
    EXPECT_EQ(child<QCheckBox>(w, "Par_GestioneTirFC")->text(), "Gestione Fondi Cono");
    EXPECT_FALSE(child<QCheckBox>(w, "Par_GestioneCC")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(w, "frameTir")->isVisible());
    EXPECT_EQ(child<QLineEdit>(w, "qtaStd")->text(), "0,20");
    // ImpostaForm once, after the controls were filled; the grid's five
    // headings and its caption through Traduci.
    EXPECT_EQ(shellParametri_.chiamate("ImpostaForm").size(), 1u);
    EXPECT_EQ(shellParametri_.chiamate("Traduci").size(), 6u);

    auto& g = *child<QTableWidget>(w, "DBGrid1");
    ASSERT_EQ(g.rowCount(), 1);  // only the new row
    EXPECT_FALSE(g.isColumnHidden(model::kColLinea));
    scriviCella(g, 0, model::kColCodice, "7");
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.item(0, model::kColCodice)->text(), "07");
    EXPECT_EQ(g.item(0, model::kColNumero)->text(), "0");  // the default
    scriviCella(g, 0, model::kColDescrizione, "ITALIA");
    scriviCella(g, 0, model::kColSerie, " abc");
    EXPECT_EQ(g.item(0, model::kColSerie)->text(), "");
    EXPECT_EQ(messaggi(), std::vector<std::string>{model::kMsgSerieLunga});
    scriviCella(g, 0, model::kColSerie, " ab ");
    EXPECT_EQ(g.item(0, model::kColSerie)->text(), "AB");
    scriviCella(g, 0, model::kColNumero, "1x");
    EXPECT_EQ(g.item(0, model::kColNumero)->text(), "");
    scriviCella(g, 0, model::kColNumero, "100");

    click(w, "cmdOK");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(messaggi().size(), 1u);
    EXPECT_EQ(righe("SELECT Mastro, Linea, DescrizioneMastro, Serie, NumeroPartenza FROM "
                    "\"MastriPerAzienda/Manifestazione\""),
              "07|  |ITALIA|AB|100");
}

TEST_F(FinestraParametriTest, NumberBoxesTakeDigitsOnlyAndTheBoxesFollowTheirRules) {
    prepara(0, "Lingua=1\r\n");
    frmParametri w;
    mostra(w);
    auto* scelte = child<QLineEdit>(w, "txtSegnalazioneScelte");
    scelte->setFocus();
    scelte->selectAll();
    QTest::keyClicks(scelte, "1a2");
    QTest::keyClick(scelte, Qt::Key_Backspace);
    EXPECT_EQ(scelte->text(), "12");
    EXPECT_EQ(desktop_.beeps, 2);
    scelte->clear();
    child<QLineEdit>(w, "txtLungMaxTaglio")->setFocus();
    EXPECT_EQ(scelte->text(), "0");

    auto* tcc = child<QCheckBox>(w, "Par_TCC");
    auto* cc = child<QCheckBox>(w, "Par_GestioneCC");
    spunta(tcc);
    spunta(cc);
    EXPECT_FALSE(tcc->isChecked());
    EXPECT_TRUE(cc->isChecked());
    spunta(child<QCheckBox>(w, "Par_GestioneTirFC"));
    EXPECT_TRUE(child<QGroupBox>(w, "frameTir")->isVisible());
    QTest::mouseClick(w.findChild<QWidget*>("optTir(1)"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(child<QGroupBox>(w, "frameQtaStd")->isVisible());

    EXPECT_TRUE(messaggi().empty());
    spunta(child<QCheckBox>(w, "Par_CntSerie"));
    ASSERT_EQ(messaggi().size(), 1u);
    EXPECT_EQ(messaggi()[0].rfind("Attenzione, con questo parametro", 0), 0u);
}

// A number typed beyond its field's range, kept by the box as it leaves:
// "Conferma" says which box and range, stores nothing and keeps the window
// open with what was typed.
TEST_F(FinestraParametriTest, ConfermaRefusesANumberBeyondItsFieldsRange) {
    prepara(
        0, "TipoImportazione=1\r\n",
        "INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, SegnalazioneScelte, "
        "Scaduto1) VALUES ('01', 1, -3, 2)");
    const std::string prima = tutto();
    frmParametri w;
    mostra(w);
    auto* scelte = child<QLineEdit>(w, "txtSegnalazioneScelte");
    scelte->setFocus();
    scelte->selectAll();
    QTest::keyClicks(scelte, "99999999999");
    auto* scaduto = child<QLineEdit>(w, "txtMilioni(0)");
    scaduto->setFocus();
    scaduto->selectAll();
    QTest::keyClicks(scaduto, "2147483648");
    child<QCheckBox>(w, "Obb_Agente")->setFocus();
    ASSERT_EQ(scelte->text(), "99999999999");

    click(w, "cmdOK");
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(w.result(), QDialog::Accepted);
    ASSERT_EQ(messaggi().size(), 1u);
    EXPECT_NE(messaggi()[0].find("Segnalazione acustica su Terminalino ogni"), std::string::npos)
        << messaggi()[0];
    EXPECT_NE(messaggi()[0].find("Rappresentazione Scaduto"), std::string::npos) << messaggi()[0];
    EXPECT_EQ(scelte->text(), "99999999999");
    EXPECT_EQ(scaduto->text(), "2147483648");
    EXPECT_EQ(tutto(), prima);

    // Corrected, it is stored and the window closes.
    scelte->setFocus();
    scelte->selectAll();
    QTest::keyClicks(scelte, "5");
    scaduto->setFocus();
    scaduto->selectAll();
    QTest::keyClicks(scaduto, "2147483647");
    click(w, "cmdOK");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(righe("SELECT SegnalazioneScelte, Scaduto1 FROM \"ParametriPerAzienda/Manifestazione\""),
              "5|2147483647");
}

TEST_F(FinestraParametriTest, TheBackOfficeDialogOpensOnAMouseReleaseOnly) {
    prepara(0, "TipoImportazione=1\r\n");
    frmParametri w;
    mostra(w);
    auto* commerciale = child<QCheckBox>(w, "Par_EsportazioneBrondavisse");
    // Space ticks and clears it without a dialog (an unexpected one fails).
    commerciale->setFocus();
    QTest::keyClick(commerciale, Qt::Key_Space);
    EXPECT_TRUE(commerciale->isChecked());
    QTest::keyClick(commerciale, Qt::Key_Space);
    EXPECT_FALSE(commerciale->isChecked());
    EXPECT_TRUE(dialoghi_.opened().empty());

    dialoghi_.expect("frmParametriCommerciale", [](QDialog& d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtUtente"), "USR01");
        QTest::keyClicks(child<QLineEdit>(d, "txtEmail"), "vendite@esempio.it");
        QTest::keyClicks(child<QLineEdit>(d, "txtPrefisso"), "xy");
        QTest::keyClicks(child<QLineEdit>(d, "txtDitta"), "123");
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    });
    spunta(commerciale);
    EXPECT_EQ(dialoghi_.opened(), std::vector<std::string>{"frmParametriCommerciale"});
    EXPECT_EQ(child<QLineEdit>(w, "txtCodiceWorkstation")->text(), "USR01");
    EXPECT_EQ(child<QLineEdit>(w, "txtEmailMittenteBrondavisse")->text(), "vendite@esempio.it");
    EXPECT_EQ(child<QLineEdit>(w, "txtCodiceDittaVorsep")->text(), "123");

    // A release that clears the box opens nothing; "Chiudi" in the dialog
    // clears a box never saved as "S"; the values handed in come back.
    spunta(commerciale);
    EXPECT_EQ(dialoghi_.opened().size(), 1u);
    dialoghi_.expect("frmParametriCommerciale", [](QDialog& d) {
        QTest::mouseClick(child<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
    spunta(commerciale);
    EXPECT_FALSE(commerciale->isChecked());
    dialoghi_.expect("frmParametriCommerciale", [](QDialog& d) {
        EXPECT_EQ(child<QLineEdit>(d, "txtPrefisso")->text(), "XY");
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    });
    spunta(commerciale);
    EXPECT_TRUE(commerciale->isChecked());
    EXPECT_EQ(dialoghi_.opened().size(), 3u);

    click(w, "cmdOK");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(chiave("GestioneCommerciale"), "S");
    EXPECT_EQ(chiave("CodiceLDAP"), "USR01");
    EXPECT_EQ(chiave("PrefissoTestDitta"), "XY");
    EXPECT_EQ(righe("SELECT Ditta FROM Aziende WHERE Azienda = '01'"), "123");
}

TEST_F(FinestraParametriTest, DeleteRemovesTheCurrentRowAndConfermaStoresTheRest) {
    prepara(0, "TipoImportazione=1\r\n",
            "INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('01', 1, '05', '  ', 'Primo', 'AA', 1), "
            "('01', 1, '06', '  ', 'Secondo', 'BB', 2), ('01', 1, '07', '  ', 'Terzo', 'CC', 3)");
    frmParametri w;
    mostra(w);
    auto& g = *child<QTableWidget>(w, "DBGrid1");
    ASSERT_EQ(g.rowCount(), 4);
    g.setCurrentCell(0, model::kColDescrizione);  // opens the cell's editor
    click(w, "cmdEliminaRiga");
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.item(0, model::kColDescrizione)->text(), "Secondo");
    click(w, "cmdOK");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(
        righe("SELECT Mastro, DescrizioneMastro FROM \"MastriPerAzienda/Manifestazione\" ORDER BY Mastro"),
        "06|Secondo;07|Terzo");
}

// While Conferma waits for the settings file another process is saving,
// the windows take no user input: a second click on Conferma, arriving
// during the wait, never reaches it (no second wait inside the first), and
// is not kept for after the wait either.
TEST_F(FinestraParametriTest, ASecondClickOnConfermaDuringItsWaitIsNotTaken) {
    prepara(0, "TipoImportazione=1\r\n");
    test::ImpostazioniTenuteAltrove altro(platform::resolvePath(model::kIni), 1,
                                          std::chrono::milliseconds(2500));
    platform::QtUiServices ui;
    platform::ScopedUiServices scopedUi(ui);
    frmParametri w;
    mostra(w);
    auto* conferma = child<QPushButton>(w, "cmdOK");
    int clic = 0;
    QObject::connect(conferma, &QPushButton::clicked, [&] { ++clic; });
    test::RecordingWaitNotice notice;
    notice.during = [&](const std::string&) {
        if (notice.texts.size() != 1)
            return;
        const QPointF centro = QRectF(conferma->rect()).center();
        const QPointF globale = conferma->mapToGlobal(centro);
        for (const auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(conferma, new QMouseEvent(tipo, centro, globale, Qt::LeftButton,
                                                                  tipo == QEvent::MouseButtonPress
                                                                      ? Qt::MouseButtons(Qt::LeftButton)
                                                                      : Qt::MouseButtons(),
                                                                  Qt::NoModifier));
    };
    platform::ScopedWaitNotice scopedNotice(notice);
    click(w, "cmdOK");
    QCoreApplication::processEvents();  // a click kept for after the wait would come now
    EXPECT_EQ(altro.fine(), 0);
    EXPECT_EQ(clic, 1);
    EXPECT_EQ(notice.ended.size(), 1u);
    EXPECT_FALSE(notice.texts.empty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace kaldu::ui
