// The list of customers found: its firm variants, its column widths, the
// rows it reads from a search result, the customer read from a row and the
// switch to the company of that customer.
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/ClientiTrovati.h"
#include "tests/model/ConfigFixture.h"

#include <gtest/gtest.h>

namespace kaldu::model::test {
namespace {

// Gives a firm name to an ElencoClientiTrovati and checks the headings, column widths, loaded rows
// and picked customers that come out. The first two tests need no database; the others build on
// ConfigTest, and most of them read a small query of three rows. A list is filled by carica, and
// leggi and aziendaDaAttivare then work on the stored rows by position, so carica has to run
// first. The last test covers TitoloClientiTrovati, which builds its text from the company and
// line tables.
TEST(ClientiTrovatiDitte, VariantsMatchTheStartOfTheUpperCasedName) {
    struct Caso {
        const char* nome;
        const char* colonna2;
        const char* colonna4;
        bool scheda;
    } casi[] = {
        {"BORVAMI S.P.A.", "Keyrag", "Classe", false},
        {"borvami", "Keyrag", "Classe", false},
        {"BORVAM", "_", "Classe", false},    // shorter than the firm: never
        {" BORVAMI", "_", "Classe", false},  // untrimmed
        {"Manifatture Torvendi S.R.L.", "_", "Fatturato", false},
        {"MANIFATTURE TORVEND", "_", "Classe", false},
        {"MORANDEL TESSUTI", "_", "Classe", true},
        {"MORANDE", "_", "Classe", false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ElencoClientiTrovati e(c.nome, false);
        // Indexes count from 0, so these are the third and fifth headings, the two that change
        // with the firm.
        EXPECT_EQ(e.intestazioni()[2], c.colonna2);
        EXPECT_EQ(e.intestazioni()[4], c.colonna4);
        EXPECT_EQ(NomeDiDitta(c.nome, kDittaSchedaSuDoppioClic), c.scheda);
    }
}

TEST(ClientiTrovatiDitte, WidthsFollowTheNumberOfCompanies) {
    // The seven fixed widths add up to 9790 and 350 is kept back, so the address at index 7 takes
    // the rest: 12000 - 350 - 9790 = 1860.
    const std::array<int, 10> una{15, 960, 855, 4005, 550, 2445, 960, 12000 - 350 - 9790, 0, 0};
    EXPECT_EQ(ElencoClientiTrovati("X", false).larghezze(12000), una);
    // With several companies the address is fixed at 1755 and the company name at index 8 takes
    // the remainder, 105. The company code stays at width 0, yet its cell is still filled and
    // read.
    const std::array<int, 10> piu{15, 960, 855, 4005, 550, 2445, 960, 1755, 12000 - 350 - 9790 - 1755, 0};
    EXPECT_EQ(ElencoClientiTrovati("X", true).larghezze(12000), piu);
}

class ClientiTrovatiTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        core::G().ModalitaSilenziosa = true;
        sql("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'BORVAMI SPA'), ('02', 'ALTRA')");
    }
    // A result as the search over all companies gives it: no Keyrag.
    std::shared_ptr<UnioneOrdinata> risultato() {
        std::vector<storage::Recordset> insiemi;
        insiemi.push_back(db().openQuery(
            "SELECT * FROM (SELECT 12 AS serial, '010000001' AS Codice, 'TESS' AS _, 'ROSSI' AS [Ragione "
            "Sociale], "
            "'A' AS Classe, 'PRATO' AS Citta, 'ITALIA' AS Nazione, NULL AS Indirizzo, 'BORVAMI SPA' AS "
            "azienda, "
            "'01 ' AS codiceazienda UNION ALL SELECT 'x7', '02000', '', 'VERDI', '', '', '', 'VIA', 'ALTRA', "
            "'02' "
            "UNION ALL SELECT 30, '9', '', 'ZETA', '', '', '', '', '?', '09') ORDER BY [Ragione Sociale]"));
        // The query sorts on the column named here as the key, which fixes the positions used
        // below: 0 ROSSI, 1 VERDI, 2 ZETA.
        return std::make_shared<UnioneOrdinata>(std::move(insiemi), "Ragione Sociale");
    }
};

TEST_F(ClientiTrovatiTest, RowsAreReadForwardOnceWithMissingFieldsEmpty) {
    ElencoClientiTrovati e("BORVAMI SPA", true);
    auto r = risultato();
    e.carica(*r);
    EXPECT_TRUE(r->eof());
    ASSERT_EQ(e.righe().size(), 3u);
    // The query's own _ column holds TESS, which must not slip into the Keyrag cell. The code "01
    // " keeps its trailing blank at this stage.
    const RigaClienti primo{"12", "010000001", "", "ROSSI", "A", "PRATO", "ITALIA", "", "BORVAMI SPA", "01 "};
    EXPECT_EQ(e.righe()[0], primo);  // Keyrag missing, Indirizzo Null: empty cells
}

TEST_F(ClientiTrovatiTest, APickReadsItsRowAndTheHeadingIsIgnored) {
    ElencoClientiTrovati e("ALTRA", true);
    auto r = risultato();
    e.carica(*r);
    // The choice held before the pick; its serial 5 differs from the 12 in row 0, so a kept value
    // can be told from a read one.
    const ClienteScelto prima{5, "P", "PM", "PMC"};
    EXPECT_FALSE(e.leggi(-1, prima));  // the heading row
    EXPECT_FALSE(e.leggi(3, prima));
    auto s = e.leggi(0, prima);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ClienteSerial, 12);
    EXPECT_EQ(s->Cliente, "ROSSI");
    // The cell holds "01 "; the blank is dropped when the row is read as a pick.
    EXPECT_EQ(s->ClienteMastro, "01");
    EXPECT_EQ(s->ClienteCodice, "010000001");
    s = e.leggi(1, prima);  // serial "x7" is no number: the earlier serial stays
    EXPECT_EQ(s->ClienteSerial, 5);
    EXPECT_EQ(s->ClienteCodice, "02000");
}

TEST_F(ClientiTrovatiTest, TheCompanySwitchNamesOnlyAnotherConfiguredCompany) {
    auto& aziende = *Applicazione().Aziende();
    ElencoClientiTrovati piu("ALTRA", true);
    auto r = risultato();
    piu.carica(*r);
    // Row 0 carries "01 " while 02 is current, so the trimmed 01 is returned.
    EXPECT_EQ(piu.aziendaDaAttivare(0, "02", aziende), "01");
    EXPECT_FALSE(piu.aziendaDaAttivare(0, " 01", aziende));  // already the one worked on
    EXPECT_FALSE(piu.aziendaDaAttivare(2, "02", aziende));   // "09" is no company of the list
    EXPECT_FALSE(piu.aziendaDaAttivare(-1, "02", aziende));  // the heading row

    ElencoClientiTrovati una("ALTRA", false);
    // The first list ran the earlier result to its end, so this one needs a fresh result.
    r = risultato();
    una.carica(*r);
    // The same row gave 01 above; without the several-companies flag no switch is offered.
    EXPECT_FALSE(una.aziendaDaAttivare(0, "02", aziende));
}

TEST_F(ClientiTrovatiTest, TheHeadingNamesCompanyAndLine) {
    sql("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES ('01', 'L1', ' Uomo ')");
    // A line made of blanks counts as no line, so the LINEA part is left out.
    EXPECT_EQ(TitoloClientiTrovati("01", "  "), "BORVAMI SPA");
    EXPECT_EQ(TitoloClientiTrovati("01", "L1"), "BORVAMI SPA LINEA: L1 Uomo");
    EXPECT_EQ(TitoloClientiTrovati("99", ""), "");
}

}  // namespace
}  // namespace kaldu::model::test
