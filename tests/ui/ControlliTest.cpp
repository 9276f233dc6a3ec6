// The widgets the windows share, each on a small table: the editable grid
// (new row, delete, normalisation, hidden columns, twips, the pending edit),
// the read-only grid's clicks, the keyed tree with a drop between two
// trees, option arrays that may have no choice, the check box's mouse
// hook, the title band and the caption.
#include "core/Globals.h"
#include "ui/common/AlberoChiavi.h"
#include "ui/common/Controlli.h"
#include "ui/common/Griglie.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace kaldu::ui {
namespace {

// Builds each shared widget in a throwaway dialog, drives it by direct calls and by simulated
// mouse and keyboard events, and compares what it then holds or shows. Callbacks write to local
// lists, strings or counters, so the checks cover how often and in what order they fire as well as
// their arguments. The tree test also plays the window's part, moving a node between two
// collections and filling both trees again from them.
TEST(ControlliTest, EditableGridAddsNormalisesDeletesAndCommitsThePendingEdit) {
    QDialog d;
    auto* g = new GrigliaModificabile({{"Codice", 900}, {"Descrizione", 3000}, {"Chiave", 600, true}}, &d);
    new QVBoxLayout(&d);
    d.layout()->addWidget(g);
    // Runs on the text of a cell with its column number; here only column 0 is raised to capitals,
    // so a change in column 1 must come through as typed.
    g->normalizza = [](int colonna, const std::string& t) {
        return colonna == 0 ? QString::fromStdString(t).toUpper().toStdString() : t;
    };
    // The second row gives two values for three columns; the missing one reads back as an empty
    // text.
    g->carica({{"a1", "Uno", "k1"}, {"B2", "Due"}});
    // Widths are given in twips, 15 to a pixel here: 900 / 15 = 60 and 3000 / 15 = 200.
    EXPECT_EQ(g->columnWidth(0), 60);
    EXPECT_EQ(g->columnWidth(1), 200);
    EXPECT_TRUE(g->isColumnHidden(2));
    EXPECT_EQ(g->rowCount(), 3);                                                    // and the new row
    EXPECT_EQ(g->righe(), (RigheGriglia{{"a1", "Uno", "k1"}, {"B2", "Due", ""}}));  // loaded as given

    g->item(2, 0)->setText("c3");  // typed in the new row
    // Typing turns the new row into a data row and a fresh empty one follows it: three rows of
    // data, four on screen. numeroRighe and righe leave the empty one out.
    EXPECT_EQ(g->numeroRighe(), 3);
    EXPECT_EQ(g->rowCount(), 4);
    EXPECT_EQ(g->righe().back(), (std::vector<std::string>{"C3", "", ""}));

    g->setCurrentCell(0, 0);
    EXPECT_TRUE(g->eliminaRigaCorrente());
    g->setCurrentCell(g->rowCount() - 1, 0);
    EXPECT_FALSE(g->eliminaRigaCorrente());  // the new row stays
    EXPECT_EQ(g->numeroRighe(), 2);

    // An edit still open is kept by confermaModifica, normalised.
    d.show();
    // With the first row deleted, row 0 is now B2.
    g->setCurrentCell(0, 1);
    g->editItem(g->item(0, 1));
    // The open editor is a child of the viewport; the assertion ends the test before a null
    // pointer is used.
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Seconda");
    // Text in the editor does not reach the item until the edit is committed.
    EXPECT_EQ(g->item(0, 1)->text(), "Due");
    g->confermaModifica();
    EXPECT_EQ(g->righe().front(), (std::vector<std::string>{"B2", "Seconda", ""}));
    g->confermaModifica();  // nothing open: nothing changes
    EXPECT_EQ(g->numeroRighe(), 2);
}

TEST(ControlliTest, ReadOnlyGridHandsOnClicksOnDataRowsOnly) {
    QDialog d;
    auto* g = new GrigliaSolaLettura({{"Ditta", 1500}, {"Note", 1500}}, &d);
    d.resize(400, 300);
    // No layout holds the grid, so it is sized by hand, tall enough to leave free room under its
    // two rows for the clicks that must hit no row.
    g->resize(400, 300);
    std::vector<std::string> visti;
    g->click = [&](int r) { visti.push_back("c" + std::to_string(r)); };
    g->doppioClick = [&](int r) { visti.push_back("d" + std::to_string(r)); };
    g->carica({{"01", "breve"}, {"02", "un testo lungo che va a capo in una colonna stretta"}});
    d.show();
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_GT(g->rowHeight(1), g->rowHeight(0));  // grown to its wrapped text

    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(1, 0)).center());
    // Three pixels above the bottom edge there is no row, so no callback fires. The delay of 1000
    // ms keeps this click from pairing with the one before it as a double click.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, g->viewport()->height() - 3), 1000);
    const QPoint cella = g->visualItemRect(g->item(0, 1)).center();
    // Press and release give the single click c0, and the double-click event that follows gives d0
    // without a second c0.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cella, 1000);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, cella);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, g->viewport()->height() - 3), 1000);
    EXPECT_EQ(visti, (std::vector<std::string>{"c1", "c0", "d0"}));
}

TEST(ControlliTest, KeyedTreeFilledFromItsNodesAndADropBetweenTwoTrees) {
    QDialog d;
    auto* sinistra = new AlberoChiavi(&d);
    auto* destra = new AlberoChiavi(&d);
    model::NodiAlbero nodi, gruppi;
    // The arguments are the parent's key, the node's own key, its text and its image; an empty
    // parent key makes a root.
    nodi.Add("", "A01", "Lanificio", "azienda");
    nodi.Add("A01", "L1", "Uomo", "linea")->ForeColor = 255;
    nodi.Add("A01", "L2", "Donna", "linea");
    nodi.Item("A01")->Expanded = true;
    gruppi.Add("", "G1", "Nord", "gruppo");
    sinistra->carica(nodi);
    destra->carica(gruppi);

    // Keys are found whatever their case: the node was added as A01.
    ASSERT_NE(sinistra->nodo("a01"), nullptr);
    EXPECT_EQ(sinistra->nodo("A01")->childCount(), 2);
    EXPECT_EQ(sinistra->nodo("L2")->text(0), "Donna");
    EXPECT_EQ(sinistra->chiave(sinistra->nodo("A01")->child(0)), "L1");
    // The low byte of ForeColor is red, so 255 becomes (255, 0, 0).
    EXPECT_EQ(sinistra->nodo("L1")->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_TRUE(sinistra->nodo("A01")->isExpanded());
    EXPECT_FALSE(sinistra->nodo("L1")->icon(0).pixmap(16).isNull());
    for (const char* immagine : {"azienda", "linea", "listino", "gruppo"})
        EXPECT_FALSE(AlberoChiavi::immagine(immagine).pixmap(16).isNull()) << immagine;
    EXPECT_TRUE(sinistra->updatesEnabled());  // the freeze ends with the filling

    // The drop hands the window the source, the key and the target; the
    // window moves the node in its collection and fills again.
    std::string visto;
    destra->rilasciato = [&](AlberoChiavi& da, const std::string& chiave, const std::string& su) {
        visto = (&da == sinistra ? "sinistra:" : "?:") + chiave + ">" + su;
        // The node is fetched before Remove, after which its key no longer finds it, and its key,
        // text and image are still read from it for the other collection.
        auto n = nodi.Item(chiave);
        nodi.Remove(chiave);
        gruppi.Add(su, n->Key, n->Text, n->Image);
        sinistra->carica(nodi);
        destra->carica(gruppi);
    };
    // The drag data belongs to the caller, hence the unique_ptr. Handing it straight to rilascia
    // tests the drop without simulating a drag.
    std::unique_ptr<QMimeData> dati(sinistra->datiTrascinamento("L1"));
    EXPECT_TRUE(destra->rilascia(dati.get(), "G1"));
    EXPECT_EQ(visto, "sinistra:L1>G1");
    EXPECT_EQ(sinistra->nodo("L1"), nullptr);
    ASSERT_NE(destra->nodo("L1"), nullptr);
    EXPECT_EQ(destra->chiave(destra->nodo("L1")->parent()), "G1");

    // L2 is a key the left tree does hold, but as plain text it is refused and the callback is not
    // run.
    QMimeData estranei;
    estranei.setText("L2");
    EXPECT_FALSE(destra->rilascia(&estranei, "G1"));
    // This tree has no parent, so it is a window of its own. It gets a working callback so that
    // the refusal cannot come from a missing one.
    AlberoChiavi altraFinestra;
    altraFinestra.rilasciato = destra->rilasciato;
    std::unique_ptr<QMimeData> daFuori(sinistra->datiTrascinamento("L2"));
    EXPECT_FALSE(altraFinestra.rilascia(daFuori.get(), ""));  // only trees of one window
}

TEST(ControlliTest, OptionArraysMayHaveNoChoice) {
    QDialog d;
    // The last argument is the index of the first button, so the three run from 1 to 3, and -1
    // stands for no choice.
    GruppoOpzioni lingua(&d, "OptLingua", {"Italiano", "Inglese", "Francese"}, 1);
    std::vector<int> cambi;
    lingua.cambiata = [&](int i) { cambi.push_back(i); };
    EXPECT_EQ(lingua.pulsante(1)->objectName(), "OptLingua(1)");
    EXPECT_EQ(lingua.scelta(), -1);
    // A choice made from code does not call cambiata: the list checked at the end has no 2.
    lingua.scegli(2);
    EXPECT_EQ(lingua.scelta(), 2);
    d.show();
    QTest::mouseClick(lingua.pulsante(3), Qt::LeftButton);
    // The second click changes nothing but is reported again, hence 3 twice in the list.
    QTest::mouseClick(lingua.pulsante(3), Qt::LeftButton);  // stays chosen
    EXPECT_EQ(lingua.scelta(), 3);
    EXPECT_FALSE(lingua.pulsante(2)->isChecked());
    // An index outside 1 to 3 clears the choice, again without a call to cambiata.
    lingua.scegli(9);
    EXPECT_EQ(lingua.scelta(), -1);
    EXPECT_EQ(cambi, (std::vector<int>{3, 3}));
}

TEST(ControlliTest, CheckBoxHookOnlyOnAMouseRelease) {
    QDialog d;
    auto* casella = new QCheckBox("iOS Device", &d);
    int volte = 0;
    suRilascioMouse(casella, [&] { ++volte; });
    d.show();
    // The box changes state three times here, from code and from the keyboard, and the hook must
    // stay silent each time.
    casella->setChecked(true);
    casella->click();  // the window's own click, no mouse
    QTest::keyClick(casella, Qt::Key_Space);
    EXPECT_EQ(volte, 0);
    QTest::mouseClick(casella, Qt::LeftButton, {}, casella->rect().center());
    EXPECT_EQ(volte, 1);
}

TEST(ControlliTest, TitleBandAndCaptionWithSuffix) {
    // The suffix is read from the globals, which outlive the test, so they are reset at its end.
    core::G().SuffissoTitolo = " - Prova";
    QDialog d;
    auto* banda = bandaTitolo(d, "    Definizione Nuovo Area di Vendita");
    titoloConSuffisso(d, "Aree di Vendita");
    EXPECT_EQ(banda->objectName(), "Label7");
    EXPECT_EQ(banda->text(), "    Definizione Nuovo Area di Vendita");
    // Plain text keeps a title from being read as markup.
    EXPECT_EQ(banda->textFormat(), Qt::PlainText);
    EXPECT_EQ(d.windowTitle(), "Aree di Vendita - Prova");
    core::ResetGlobals();
}

}  // namespace
}  // namespace kaldu::ui
