// The printer helpers on the recording printer (12000 x 16000 twips; a
// 10-point character 100 wide and 200 high; 15 twips per screen pixel).
#include "platform/Error.h"
#include "printing/ProcedureStampa.h"
#include "tests/support/RecordingPrinter.h"

#include <gtest/gtest.h>
#include <limits>

namespace kaldu::printing {
namespace {

using test::RecordingPrinter;
using Kind = RecordingPrinter::Kind;

// Checks the printing helpers one by one through the operations a recording printer collects. The
// helpers share the printer's current position, font and page: a test places the position, calls a
// helper, then compares the recorded texts, rules and pictures and the position left for the next
// line. Expected places are worked out from the fixed character size, so a changed measure or
// rounding shows as a wrong coordinate. Loops clear the recorded operations and set the position
// again, since a helper moves it.
class ProcedureStampaTest : public ::testing::Test {
protected:
    RecordingPrinter stampante;
    platform::ScopedPrinter installata{stampante};

    void vaiAPagina(int pagina) {
        // Pages can only be advanced, so a target behind the current page changes nothing. The
        // operations are cleared afterwards to leave the test with its own.
        while (stampante.Page() < pagina)
            stampante.NewPage();
        stampante.ops.clear();
    }
};

TEST_F(ProcedureStampaTest, PageNumberReplacesOnlyTheFirstMarkerInAnyCase) {
    vaiAPagina(3);
    // An incomplete marker stays as text. The case with accented letters has two-byte characters
    // before the marker, so a position counted in characters but used in bytes would cut the text
    // in the wrong place.
    const struct {
        std::string testo, atteso;
    } casi[] = {
        {"Pag. <pag>", "Pag. 3"},
        {"<PAG> di 9", "3 di 9"},
        {"<pag>-<pag>", "3-<pag>"},
        {"senza numero", "senza numero"},
        {"<pa", "<pa"},
        {"", ""},
        {"x<Pag>", "x3"},
        {"àè <pag> fine", "àè 3 fine"},
    };
    for (const auto& c : casi) {
        // The replacement is made in place, hence the copy.
        std::string t = c.testo;
        SostituisciNumeroPagina(t);
        EXPECT_EQ(t, c.atteso) << c.testo;
    }
}

// Every control character is one blank; other characters, however
// written in UTF-8, are kept.
TEST(TestoStampato, ControlCharactersBecomeBlanks) {
    // A CR LF pair gives two blanks, one per character. A C1 control takes two bytes in UTF-8 but
    // gives one blank, and the no-break space starts with the same byte \xC2 and must stay, so the
    // second byte has to be looked at as well.
    const struct {
        std::string valore, stampato;
    } casi[] = {
        {"GRAN\nBRETAGNA", "GRAN BRETAGNA"},
        {"UNO\r\nDUE", "UNO  DUE"},
        {"a\tb\x01\x1F\x7F", "a b   "},
        {"x\xC2\x85y\xC2\x9F", "x y "},                                    // C1 controls (NEL, APC)
        {"\xC2\xA0\xC3\xA0\xE2\x82\xAC", "\xC2\xA0\xC3\xA0\xE2\x82\xAC"},  // no-break space, à, €
        {"", ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoStampato(c.valore), c.stampato) << c.valore;
}

TEST_F(ProcedureStampaTest, HeaderIsPlacedByAlignmentMeasuredBeforeThePageNumber) {
    // "Pag. <pag>" is 10 characters (1000 twips) before the number goes in.
    const struct {
        int16_t allineamento;
        double x;
    } casi[] = {
        {ALLINEA_SINISTRA, 500}, {ALLINEA_DESTRA, 12000 - 700 - 1000}, {ALLINEA_CENTRO, 5500}, {7, 1234}};
    for (const auto& c : casi) {
        stampante.ops.clear();
        stampante.setCurrentX(1234);
        stampante.setCurrentY(300);
        CText t{"Pag. <pag>", Carattere{"Times New Roman", 10, true, true, false, true}, c.allineamento};
        StampaIntestazione(t, 500, 700);
        const auto testi = stampante.of(Kind::Text);
        ASSERT_EQ(testi.size(), 1U);
        EXPECT_EQ(testi[0].text, "Pag. 1");
        EXPECT_DOUBLE_EQ(testi[0].x, c.x) << c.allineamento;
        EXPECT_DOUBLE_EQ(testi[0].y, 300);
        EXPECT_EQ(testi[0].font, t.Font);
        // The header ends its line: Y goes down by the text height, 300 + 200, and X returns to 0.
        EXPECT_DOUBLE_EQ(stampante.CurrentY(), 500);
        EXPECT_DOUBLE_EQ(stampante.CurrentX(), 0);
    }
}

TEST_F(ProcedureStampaTest, EmptyHeaderPrintsNothingAndKeepsTheFont) {
    // An empty text must return before its font is set, or the 20 points would stay on the printer
    // for whatever is printed next.
    const Carattere prima = stampante.font();
    StampaIntestazione(CText{"", Carattere{"Courier New", 20}, ALLINEA_CENTRO}, 0, 0);
    EXPECT_TRUE(stampante.ops.empty());
    EXPECT_EQ(stampante.font(), prima);
}

TEST_F(ProcedureStampaTest, ColumnTitlesSkipColumnsWithoutWidthAndRuleTheOthers) {
    ElencoDaStampare elenco;
    // The zero and the negative width stand between visible columns to show that they take no
    // room: "Descrizione" starts at 500 + 1000 = 1500, with nothing added or taken off by the two
    // before it.
    elenco.ColumnHeaders = {
        {1, "Cod", 1000, ALLINEA_SINISTRA}, {2, "Zero", 0, ALLINEA_SINISTRA},
        {3, "Meno", -5, ALLINEA_SINISTRA},  {4, "Descrizione", 2000, ALLINEA_DESTRA},
        {5, "Qt", 1500, ALLINEA_CENTRO},    {6, "Totale", 300, ALLINEA_DESTRA},
    };
    stampante.setCurrentY(1000);
    StampaTitoliColonne(elenco, 500);

    const auto righe = stampante.of(Kind::Line);
    const auto testi = stampante.of(Kind::Text);
    ASSERT_EQ(righe.size(), 4U);
    ASSERT_EQ(testi.size(), 4U);
    const double inizi[] = {500, 1500, 3500, 5000}, larghezze[] = {1000, 2000, 1500, 300};
    // Left at the column start, right ending at its end, centred; a right
    // text wider than its column starts left of it.
    const double xTesti[] = {500, 1500 + 2000 - 1100, 3500 + (1500 - 200) / 2.0, 5000 + 300 - 600};
    const char* nomi[] = {"Cod", "Descrizione", "Qt", "Totale"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(righe[i].x, inizi[i]);
        EXPECT_DOUBLE_EQ(righe[i].x2, inizi[i] + larghezze[i]);
        // The rule lies directly under the title, at 1000 + 200.
        EXPECT_DOUBLE_EQ(righe[i].y, 1200);
        EXPECT_DOUBLE_EQ(righe[i].y2, 1200);
        EXPECT_EQ(righe[i].colour, 0);
        EXPECT_EQ(testi[i].text, nomi[i]);
        EXPECT_DOUBLE_EQ(testi[i].x, xTesti[i]) << nomi[i];
        EXPECT_DOUBLE_EQ(testi[i].y, 1000);
    }
    // The rows start 30 twips below the rule.
    EXPECT_DOUBLE_EQ(stampante.CurrentY(), 1000 + 200 + 30);
}

TEST_F(ProcedureStampaTest, ListWithoutVisibleColumnsOnlyMovesTheTitlesDown) {
    ElencoDaStampare elenco;
    elenco.ColumnHeaders = {{1, "A", 0, 0}, {2, "B", -1, 0}};
    ElementoElenco elemento{"x", 400, std::string("az"), {"y"}};
    stampante.setCurrentY(1000);
    StampaTitoliColonne(elenco, 500);
    // Without a printed title there is no text height to add, and the gap of 30 remains.
    EXPECT_DOUBLE_EQ(stampante.CurrentY(), 1030);
    StampaRigaElenco(elemento, elenco, nullptr, 500);
    // The row does not move down by its 400 twips either: with no visible column it takes no
    // space.
    EXPECT_DOUBLE_EQ(stampante.CurrentY(), 1030);
    EXPECT_TRUE(stampante.ops.empty());
}

TEST_F(ProcedureStampaTest, ItemRowCentresTextsAndIconAndSkipsWhatIsMissing) {
    ElencoDaStampare elenco;
    // A value is found by the number of its column, not by its place in the list: "Manca" stands
    // fourth but has number 3, so it prints sub-item 2, "nascosta". The column without width
    // before it takes no room.
    elenco.ColumnHeaders = {{1, "Cod", 1000, ALLINEA_SINISTRA},
                            {2, "Des", 1500, ALLINEA_DESTRA},
                            {4, "Vuota", 0, ALLINEA_SINISTRA},
                            {3, "Manca", 1000, ALLINEA_SINISTRA}};
    // Sub-item 1 only: the fourth column (sub-item 2) has nothing to print.
    const ElementoElenco elemento{"A1", 400, std::string("az"), {"uno", "nascosta"}};
    ElementoElenco senzaSecondo = elemento;
    // The list of sub-items is now shorter than the columns ask for; the cell is left blank and
    // the row goes on.
    senzaSecondo.SubItems = {"uno"};
    const ElencoImmagini conIcona{16, {{"az", ":/img/azienda.png"}}};
    // The item's key "az" is not in this list, so the row prints without an icon and its texts
    // keep their places.
    const ElencoImmagini senzaIcona{16, {{"altra", ":/img/linea.png"}}};

    const struct {
        const char* nome;
        const ElementoElenco* elemento;
        const ElencoImmagini* immagini;
        bool icona;
        std::vector<std::string> testi;
    } casi[] = {
        {"with icon", &elemento, &conIcona, true, {"A1", "uno", "nascosta"}},
        {"missing image", &elemento, &senzaIcona, false, {"A1", "uno", "nascosta"}},
        {"no image list", &elemento, nullptr, false, {"A1", "uno", "nascosta"}},
        {"missing sub-item", &senzaSecondo, &conIcona, true, {"A1", "uno"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        stampante.ops.clear();
        stampante.setCurrentY(2000);
        StampaRigaElenco(*c.elemento, elenco, c.immagini, 500);
        const auto figure = stampante.of(Kind::Picture);
        ASSERT_EQ(figure.size(), c.icona ? 1U : 0U);
        if (c.icona) {
            EXPECT_EQ(figure[0].text, ":/img/azienda.png");
            EXPECT_DOUBLE_EQ(figure[0].x, 500);
            // The icon is 16 * 15 = 240 high, which leaves 80 above it in a row of 400: it starts
            // at 2080.
            EXPECT_DOUBLE_EQ(figure[0].y, 2000 + (400 - 240) / 2.0);  // 16 pixels of 15 twips
        }
        const auto testi = stampante.of(Kind::Text);
        ASSERT_EQ(stampante.texts(), c.testi);
        // The right-aligned "uno" is 300 wide and ends at 3000, where the last column starts (500
        // + 1000 + 1500).
        const double x[] = {500, 1500 + 1500 - 300, 3000};
        for (std::size_t i = 0; i < testi.size(); ++i) {
            EXPECT_DOUBLE_EQ(testi[i].x, x[i]) << testi[i].text;
            EXPECT_DOUBLE_EQ(testi[i].y, 2100) << testi[i].text;  // (400 - 200) / 2 below the top
        }
        // The row ends at its own height, 2000 + 400, whatever the heights of the text and the
        // icon.
        EXPECT_DOUBLE_EQ(stampante.CurrentY(), 2400);
    }
}

TEST_F(ProcedureStampaTest, FitTestsAtThePageBottom) {
    // Page height 16000, bottom margin 800: a line fits while Y + h < 15200.
    const struct {
        double y;
        int32_t altezza;
        std::string testo;
        bool riga, testo_;
    } casi[] = {
        {14999, 199, "x", true, true},                   // 15198 and 15199: both above
        {15000, 200, "x", false, false},                 // exactly at the margin: no
        {15050, 100, "x", true, false},                  // the text's 200 beats the minimum 100
        {14900, 350, "x", false, false},                 // the minimum 350 beats the text's 200
        {14000, 1100, "a\nb\nc\nd\ne\nf", true, false},  // six lines: 1200
    };
    for (const auto& c : casi) {
        stampante.setCurrentY(c.y);
        // The row test looks at the given height alone, while the text test takes the larger of
        // that height and the measured text. At 15050 a row of 100 ends at 15150 and fits, but the
        // text of 200 ends at 15250 and does not.
        EXPECT_EQ(RigaEntraNellaPagina(c.altezza, 800), c.riga) << c.y << " " << c.altezza;
        EXPECT_EQ(TestoEntraNellaPagina(c.testo, c.altezza, 800), c.testo_) << c.y << " " << c.altezza;
    }
    EXPECT_EQ(Massimo(3, -4), 3);
    EXPECT_EQ(Massimo(-4, 3), 3);
}

TEST_F(ProcedureStampaTest, MarginPlusOffsetBeyond32BitsIsAnOverflow) {
    ElencoDaStampare elenco;
    elenco.ColumnHeaders = {{1, "A", 1000, 0}, {2, "B", 1000, 0}};
    // The margin itself still fits in 32 bits; adding a column of 1000 twips goes past the
    // maximum.
    const int32_t margine = std::numeric_limits<int32_t>::max() - 10;
    try {
        StampaTitoliColonne(elenco, margine);
        // Reached when nothing was thrown, which would mean a wrapped or clipped position had gone
        // to the printer.
        FAIL() << "no overflow";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::Overflow);
    }
}

TEST_F(ProcedureStampaTest, PageSetUpGoesToThePrinterBeforeTheDocumentOnly) {
    CPage pagina;
    pagina.PaperSize = platform::PAPER_A3;
    pagina.Orientation = platform::ORIENTATION_LANDSCAPE;
    ImpostaStampante(pagina);
    EXPECT_EQ(stampante.paperSize(), platform::PAPER_A3);
    EXPECT_EQ(stampante.orientation(), platform::ORIENTATION_LANDSCAPE);
    // No document is open yet, so the error comes from the paper size 3 itself.
    pagina.PaperSize = 3;
    EXPECT_THROW(ImpostaStampante(pagina), Error);
    // Printing opens the document. From here even a paper size accepted before it is refused, so
    // the page has to be set up first.
    stampante.Print("x");
    pagina.PaperSize = platform::PAPER_A4;
    EXPECT_THROW(ImpostaStampante(pagina), Error);
}

}  // namespace
}  // namespace kaldu::printing
