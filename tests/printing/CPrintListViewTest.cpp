// The page printers of a list and of a tree on the recording printer
// (12000 x 16000 twips, 10 points: 100 twips a character, 200 a line).
#include "platform/Error.h"
#include "printing/CPrintListView.h"
#include "tests/support/RecordingPrinter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kaldu::printing {
namespace {

using test::RecordingPrinter;
using Kind = RecordingPrinter::Kind;

class PaginePrinterTest : public ::testing::Test {
protected:
    RecordingPrinter stampante;
    platform::ScopedPrinter installata{stampante};

    static CPage pagina() {
        CPage p;
        p.TopMargin = p.BottomMargin = p.LeftMargin = p.RightMargin = 2;  // 1134 twips
        p.Footer = CText{"Pag. <pag>", Carattere{"Arial", 8}, ALLINEA_CENTRO};
        return p;
    }
    // The texts printed on `pagina`.
    std::vector<std::string> testiDiPagina(int pagina) const {
        std::vector<std::string> out;
        for (const auto& op : stampante.of(Kind::Text))
            if (op.page == pagina)
                out.push_back(op.text);
        return out;
    }
};

TEST_F(PaginePrinterTest, ListBreaksPagesAboveTheFooterAndRepeatsTitleAndColumns) {
    ElencoDaStampare elenco;
    elenco.ColumnHeaders = {{1, "Serie", 1500, ALLINEA_SINISTRA}, {2, "Numero", 1500, ALLINEA_DESTRA}};
    for (int i = 1; i <= 150; ++i)
        elenco.ListItems.push_back({"A", 0, std::nullopt, {std::to_string(i)}});
    CPrintListView lista;
    lista.Control = &elenco;
    lista.Page = pagina();
    lista.Title = CText{"Controllo", Carattere{"Times New Roman", 14, true}, ALLINEA_CENTRO};
    ASSERT_TRUE(lista.Stampa(false));

    // Rows of 200 twips between the column titles and 16000 - 1134.
    const auto fine = stampante.of(Kind::End);
    ASSERT_EQ(fine.size(), 1U);
    const int pagine = fine[0].page;
    EXPECT_EQ(pagine, 3);
    int righe = 0;
    for (int p = 1; p <= pagine; ++p) {
        const auto testi = testiDiPagina(p);
        ASSERT_GE(testi.size(), 4U);
        EXPECT_EQ(testi[0], "Controllo");
        EXPECT_EQ(testi[1], "Serie");
        EXPECT_EQ(testi[2], "Numero");
        EXPECT_EQ(testi.back(), "Pag. " + std::to_string(p));
        righe += int(testi.size() - 4) / 2;
    }
    EXPECT_EQ(righe, 150);
    for (const auto& op : stampante.of(Kind::Text)) {
        if (op.text.rfind("Pag. ", 0) == 0) {
            EXPECT_GE(op.y, 16000 - 1134) << op.text;
            // Centred as measured on "Pag. <pag>", 10 characters of 8 points.
            EXPECT_DOUBLE_EQ(op.x, (12000 - 10 * 8 * 10) / 2.0) << op.text;
        } else {
            EXPECT_LT(op.y + 200, 16000 - 1134) << op.text << " on page " << op.page;
        }
    }
    EXPECT_EQ(stampante.documentName(), "Controllo");
}

// A list wider than the line between the margins (9732 twips) prints in
// bands of whole columns, each on pages of its own with every row, the
// first column repeated at the left; a column wider than the line alone
// gets a band of its own; a hidden column stays hidden.
TEST_F(PaginePrinterTest, AListWiderThanThePagePrintsEveryColumnInBands) {
    ElencoDaStampare elenco;
    elenco.ColumnHeaders = {{1, "K", 2000}, {2, "A", 4000},  {3, "B", 4000}, {4, "C", 4000},
                            {5, "N", 0},    {6, "D", 12000}, {7, "E", 3000}, {8, "F", 3000}};
    for (const char* k : {"r1", "r2"})
        elenco.ListItems.push_back(
            {k,
             0,
             std::nullopt,
             {k + std::string("a"), k + std::string("b"), k + std::string("c"), "nascosto",
              k + std::string("d"), k + std::string("e"), k + std::string("f")}});
    CPrintListView lista;
    lista.Control = &elenco;
    lista.Page = pagina();
    lista.Title = CText{"Largo", Carattere{"Arial", 12, true}, ALLINEA_CENTRO};
    ASSERT_TRUE(lista.Stampa(false));

    const std::vector<std::vector<std::string>> attese = {
        {"Largo", "K", "A", "r1", "r1a", "r2", "r2a", "Pag. 1"},
        {"Largo", "K", "B", "r1", "r1b", "r2", "r2b", "Pag. 2"},
        {"Largo", "K", "C", "r1", "r1c", "r2", "r2c", "Pag. 3"},
        {"Largo", "K", "D", "r1", "r1d", "r2", "r2d", "Pag. 4"},
        {"Largo", "K", "E", "F", "r1", "r1e", "r1f", "r2", "r2e", "r2f", "Pag. 5"},
    };
    ASSERT_EQ(stampante.of(Kind::End).size(), 1U);
    ASSERT_EQ(stampante.of(Kind::End)[0].page, int(attese.size()));
    for (std::size_t p = 0; p < attese.size(); ++p)
        EXPECT_EQ(testiDiPagina(int(p) + 1), attese[p]) << "page " << p + 1;
    // Each band starts at the left margin, its columns one after the other.
    for (const auto& op : stampante.of(Kind::Text)) {
        if (op.text == "K" || op.text == "r1")
            EXPECT_DOUBLE_EQ(op.x, 1134) << op.text << " on page " << op.page;
        if (op.text == "E" || op.text == "B")
            EXPECT_DOUBLE_EQ(op.x, 1134 + 2000) << op.text;
        if (op.text == "F")
            EXPECT_DOUBLE_EQ(op.x, 1134 + 2000 + 3000);
    }
}

// Host texts may carry line breaks and other control characters: a value
// prints on one line with them as blanks, its column measured on what is
// printed, so the next column starts after it and the next row one line
// below; the title likewise.
TEST_F(PaginePrinterTest, AValueWithControlCharactersPrintsOnOneLineMeasuredAsPrinted) {
    ElencoDaStampare elenco;
    elenco.ColumnHeaders = {{1, "Area", 1, ALLINEA_SINISTRA}, {2, "Divisa", 1, ALLINEA_SINISTRA}};
    elenco.ListItems = {{"GRAN\nBRETAGNA", 0, std::nullopt, {"EUR"}},
                        {"UNO\r\nDUE", 0, std::nullopt, {"US\tD"}},
                        {"ITALIA", 0, std::nullopt, {"EUR"}}};
    CPrintListView lista;
    lista.Control = &elenco;
    lista.Page = pagina();
    lista.Title = CText{"Controllo\nAree", Carattere{"Arial", 10}, ALLINEA_CENTRO};
    lista.Font = Carattere{"Arial", 10};
    MisuraColonne(elenco, lista.Font);
    // "GRAN BRETAGNA" (13 characters) and a gap of two.
    EXPECT_DOUBLE_EQ(elenco.ColumnHeaders[0].Width, 1500);
    ASSERT_TRUE(lista.Stampa(false));

    EXPECT_EQ(testiDiPagina(1),
              (std::vector<std::string>{"Controllo Aree", "Area", "Divisa", "GRAN BRETAGNA", "EUR",
                                        "UNO  DUE", "US D", "ITALIA", "EUR", "Pag. 1"}));
    const auto testi = stampante.of(Kind::Text);
    EXPECT_DOUBLE_EQ(testi[0].x, (12000 - 14 * 100) / 2.0);
    for (std::size_t riga = 0; riga < 3; ++riga) {
        const auto& valore = testi[3 + 2 * riga];
        const auto& divisa = testi[4 + 2 * riga];
        EXPECT_DOUBLE_EQ(valore.x, 1134) << valore.text;
        EXPECT_DOUBLE_EQ(divisa.x, 1134 + 1500) << divisa.text;
        EXPECT_DOUBLE_EQ(divisa.y, valore.y) << divisa.text;
        if (riga > 0) {
            EXPECT_DOUBLE_EQ(valore.y, testi[1 + 2 * riga].y + 200) << valore.text;
        }
    }
    for (const auto& misurato : stampante.measured)
        EXPECT_EQ(misurato.find_first_of("\t\r\n"), std::string::npos) << misurato;
    EXPECT_NE(std::find(stampante.measured.begin(), stampante.measured.end(), "GRAN BRETAGNA"),
              stampante.measured.end());
}

// A node with a line break is one line high, its icon beside its text.
TEST_F(PaginePrinterTest, ANodeWithALineBreakIsOneLineWithItsIcon) {
    AlberoValori albero;
    albero.radici = {NodoAlbero("GRAN\nBRETAGNA", "gruppo"), NodoAlbero("Listino", "gruppo")};
    const ElencoImmagini immagini{16, {{"gruppo", ":/g.png"}}};
    CPrintTreeView tv;
    tv.Control = &albero;
    tv.ImageList = &immagini;
    tv.Page = pagina();
    ASSERT_TRUE(tv.Stampa(false));

    EXPECT_EQ(stampante.texts(), (std::vector<std::string>{"GRAN BRETAGNA", "Listino", "Pag. 1"}));
    const auto testi = stampante.of(Kind::Text);
    const auto icone = stampante.of(Kind::Picture);
    ASSERT_EQ(icone.size(), 2U);
    // Lines of 240 twips (the icon's 16 pixels), the text of 200 centred.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_DOUBLE_EQ(testi[i].y, icone[i].y + 20) << testi[i].text;
    EXPECT_DOUBLE_EQ(icone[1].y, icone[0].y + 240);
}

TEST_F(PaginePrinterTest, TreePrintsOnlyExpandedNodesIndentedWithTheirIcons) {
    AlberoValori albero;
    albero.radici = {
        NodoAlbero("Gruppo 1", "gruppo", true,
                   {NodoAlbero("Listino A", "listino"),
                    NodoAlbero("Listino B", "listino", false, {NodoAlbero("nascosto")})}),
        NodoAlbero("Gruppo 2", "gruppo", false, {NodoAlbero("Listino C", "listino")}),
    };
    const ElencoImmagini immagini{16, {{"gruppo", ":/g.png"}, {"listino", ":/l.png"}}};
    CPrintTreeView tv;
    tv.Control = &albero;
    tv.ImageList = &immagini;
    tv.Page = pagina();
    tv.Title =
        CText{"Definizione Aree di Vendita", Carattere{"Times New Roman", 14, true, true}, ALLINEA_CENTRO};

    const struct {
        bool soloEspansi;
        std::vector<std::string> testi;
    } casi[] = {
        {true, {"Definizione Aree di Vendita", "Gruppo 1", "Listino A", "Listino B", "Gruppo 2", "Pag. 1"}},
        {false,
         {"Definizione Aree di Vendita", "Gruppo 1", "Listino A", "Listino B", "nascosto", "Gruppo 2",
          "Listino C", "Pag. 1"}},
    };
    for (const auto& c : casi) {
        stampante.ops.clear();
        tv.PrintOnlyExpandedNodes = c.soloEspansi;
        ASSERT_TRUE(tv.Stampa(false));
        EXPECT_EQ(stampante.texts(), c.testi);
        const auto testi = stampante.of(Kind::Text);
        // Level 0 after the icon of 16 pixels and a gap; level 1 one indent further.
        EXPECT_DOUBLE_EQ(testi[1].x, 1134 + 240 + 60);
        EXPECT_DOUBLE_EQ(testi[2].x, 1134 + 360 + 240 + 60);
        const auto figure = stampante.of(Kind::Picture);
        ASSERT_FALSE(figure.empty());
        EXPECT_EQ(figure[0].text, ":/g.png");
        EXPECT_DOUBLE_EQ(figure[0].x, 1134);
    }
    EXPECT_EQ(stampante.orientation(), platform::ORIENTATION_PORTRAIT);
}

// A page that starts among a node's children repeats the lines above them
// (the group of the price lists it goes on with), with their icons and
// indents; a page that starts on a new top node repeats nothing.
TEST_F(PaginePrinterTest, APageThatGoesOnWithANodesChildrenRepeatsTheLinesAboveThem) {
    std::vector<NodoAlbero> listini;
    for (int i = 1; i <= 80; ++i)
        listini.push_back(NodoAlbero("Listino " + std::to_string(i), "listino"));
    AlberoValori albero;
    albero.radici = {NodoAlbero("Azienda", "azienda", true, {NodoAlbero("Gruppo", "gruppo", true, listini)}),
                     NodoAlbero("Seconda", "azienda")};
    const ElencoImmagini immagini{16,
                                  {{"azienda", ":/a.png"}, {"gruppo", ":/g.png"}, {"listino", ":/l.png"}}};
    CPrintTreeView tv;
    tv.Control = &albero;
    tv.ImageList = &immagini;
    tv.Page = pagina();
    tv.Title = CText{"Aree", Carattere{"Arial", 14}, ALLINEA_CENTRO};
    tv.PrintOnlyExpandedNodes = true;
    ASSERT_TRUE(tv.Stampa(false));

    const int pagine = stampante.of(Kind::End).front().page;
    ASSERT_GE(pagine, 2);
    int stampati = 0;
    for (int p = 1; p <= pagine; ++p) {
        const auto testi = testiDiPagina(p);
        SCOPED_TRACE("page " + std::to_string(p));
        ASSERT_GE(testi.size(), 4U);
        EXPECT_EQ(testi[1], "Azienda");
        EXPECT_EQ(testi[2], "Gruppo");
        for (const auto& t : testi)
            stampati += t.rfind("Listino ", 0) == 0;
    }
    EXPECT_EQ(stampati, 80);  // each price list once
    // The repeated lines are drawn as the first ones: icon, indent.
    for (const auto& op : stampante.of(Kind::Text))
        if (op.text == "Gruppo")
            EXPECT_DOUBLE_EQ(op.x, 1134 + 360 + 240 + 60) << "page " << op.page;
    int gruppi = 0;
    for (const auto& op : stampante.of(Kind::Picture))
        gruppi += op.text == ":/g.png";
    EXPECT_EQ(gruppi, pagine);
    // The last top node follows the price lists on the page they end on.
    EXPECT_EQ(testiDiPagina(pagine).end()[-2], "Seconda");
}

TEST_F(PaginePrinterTest, CancelledDialogPrintsNothingAndAFailureKillsTheDocument) {
    AlberoValori albero;
    albero.radici = {NodoAlbero("Gruppo")};
    CPrintTreeView tv;
    tv.Control = &albero;
    stampante.dialogAnswer = false;
    EXPECT_FALSE(tv.Stampa(true));
    EXPECT_EQ(stampante.dialogs, 1);
    EXPECT_TRUE(stampante.ops.empty());

    // A text the printer refuses: the document is killed, nothing delivered.
    stampante.dialogAnswer = true;
    stampante.failText = "Gruppo";
    EXPECT_THROW(tv.Stampa(false), Error);
    EXPECT_TRUE(stampante.of(Kind::End).empty());
    EXPECT_EQ(stampante.of(Kind::Kill).size(), 1U);
    EXPECT_FALSE(stampante.documentOpen());

    // Another document open: refused, and that document is not touched.
    stampante.failText.clear();
    stampante.Print("altro");
    EXPECT_THROW(tv.Stampa(false), Error);
    EXPECT_TRUE(stampante.documentOpen());
    EXPECT_EQ(stampante.of(Kind::Kill).size(), 1U);
}

}  // namespace
}  // namespace kaldu::printing
