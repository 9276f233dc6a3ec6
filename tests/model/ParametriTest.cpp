// General and print parameters: Update adds the row once and then changes
// it, and a round trip stores every column; the holder files print
// parameters by line.
#include "ConfigFixture.h"
#include "model/Parametri.h"

namespace kaldu::model::test {
namespace {

using ParametriTest = ConfigTest;

// Every expected row of general parameters below follows this column order, 21 values joined by
// "|", with rows parted by ";". Reordering the list means reordering those strings. The sort gives
// a fixed row order, whatever order the rows were added in.
constexpr const char* kGenerali =
    "SELECT Azienda, Manifestazione, CntArticoloColore, CntAreaVendita, AutoTCC, CntSerieArticolo, "
    "GestioneCC, "
    "GestioneSerieAlfanumeriche, TipoStampaOfferta, SegnalazioneScelte, LungMaxTaglio, Scaduto1, "
    "Rappresentazione1, Scaduto2, Rappresentazione2, Rappresentazione3, DescrArticoloSuTerminalino, "
    "obb_agente, "
    "obb_nazione, obb_codfis, esp_per_agente FROM \"ParametriPerAzienda/Manifestazione\" "
    "ORDER BY Azienda, Manifestazione";

TEST_F(ParametriTest, GeneraliRoundTripStoresEveryColumn) {
    ParametriGenerali p;
    p.CodiceAzienda = "01";
    p.Manifestazione = 4;
    p.CntArticoloColore = 2;
    // From here to GestioneSerieAlfanumeriche the flags alternate, so two neighbouring columns
    // swapped by Update would change the expected string.
    p.CntAreaVendita = true;
    p.AutoTCC = false;
    p.CntSerieArticolo = true;
    p.GestioneCC = false;
    p.GestioneSerieAlfanumeriche = true;
    p.TipoStampaOfferta = 1;
    p.SegnalazioneScelte = 10;
    p.LungMaxTaglio = 250;
    p.Scaduto1 = 100;
    p.Rappresentazione1 = " *  ";
    p.Scaduto2 = 500;
    p.Rappresentazione2 = "**";
    p.Rappresentazione3 = "***";
    p.DescrArticoloSuTerminalino = true;
    p.Obb_Agente = true;
    p.Obb_Nazione = false;
    p.Obb_codfis = true;
    p.Esp_Per_agente = false;
    p.Update();
    // Rappresentazione1 went in as " *  " and comes back as "*": the blanks are dropped on the way
    // to the table, not by the query helper, which prints " i16 " with its blanks in the print
    // parameters test.
    EXPECT_EQ(righe(kGenerali), "01|4|2|1|0|1|0|1|1|10|250|100|*|500|**|***|1|1|0|1|0");
    EXPECT_EQ(p.Rappresentazione1, " *  ");  // the field keeps its blanks
    // Update must leave the shared current database set and open, since code that runs after it
    // may go on using that connection.
    ASSERT_NE(core::G().DatabaseCorrente, nullptr);
    EXPECT_TRUE(core::G().DatabaseCorrente->isOpen());

    // A second Update changes the row; every flag and number flips.
    p.CntArticoloColore = 0;
    p.CntAreaVendita = false;
    p.AutoTCC = true;
    p.CntSerieArticolo = false;
    p.GestioneCC = true;
    p.GestioneSerieAlfanumeriche = false;
    p.TipoStampaOfferta = 2;
    p.SegnalazioneScelte = 0;
    p.DescrArticoloSuTerminalino = false;
    p.Obb_Agente = false;
    p.Obb_Nazione = true;
    p.Obb_codfis = false;
    p.Esp_Per_agente = true;
    p.Update();
    // One row in the answer shows that the second Update found the row by company and event
    // instead of adding another. LungMaxTaglio, the two Scaduto numbers and the three texts were
    // not reassigned, so 250|100|*|500|**|*** must come back as before.
    EXPECT_EQ(righe(kGenerali), "01|4|0|0|1|0|1|0|2|0|250|100|*|500|**|***|0|0|1|0|1");
}

TEST_F(ParametriTest, AFreshGeneraliObjectStoresZerosAndEmptyTexts) {
    // Company 02 is stored first under the same event, so that saving 01 afterwards would show if
    // Update matched on the event alone and overwrote the "X".
    ParametriGenerali altra;
    altra.CodiceAzienda = "02";
    altra.Manifestazione = 4;
    altra.Rappresentazione1 = "X";
    altra.Update();
    ParametriGenerali p;
    p.CodiceAzienda = "01";
    p.Manifestazione = 4;
    p.Update();
    // An empty text prints as nothing between two bars: "0||0|||0" is Scaduto1 0, no
    // Rappresentazione1, Scaduto2 0, two more empty texts, then the first of the closing flags.
    EXPECT_EQ(righe(kGenerali),
              "01|4|0|0|0|0|0|0|0|0|0|0||0|||0|0|0|0|0;02|4|0|0|0|0|0|0|0|0|0|0|X|0|||0|0|0|0|0");
}

TEST_F(ParametriTest, GeneraliErrorsReachTheCallerAndLeaveTheRow) {
    ParametriGenerali p;
    p.CodiceAzienda = "01";
    p.Manifestazione = 4;
    p.Update();
    p.Rappresentazione2 = "troppo lungo";
    // A valid change made together with the text that is too long. The stored Scaduto1 must still
    // be 0 afterwards, which shows that a refused Update does not write the fields it could have
    // accepted.
    p.Scaduto1 = 9;
    expectError(errnum::TextTooLong, [&] { p.Update(); });
    EXPECT_EQ(righe("SELECT Scaduto1 FROM \"ParametriPerAzienda/Manifestazione\""), "0");
}

TEST_F(ParametriTest, StampaRoundTripStoresAll57ColumnsInTheirOrder) {
    ParametriStampa p;
    p.CodiceAzienda = "01";
    p.Manifestazione = 4;
    p.Linea = "AA";
    p.Intestazione = "Intestazione";
    p.indirizzo1 = "i1";
    p.Indirizzo2 = "i2";
    p.Indirizzo3 = "i3";
    p.Indirizzo4 = "i4";
    p.Indirizzo5 = "i5";
    p.Indirizzo6 = "i6";
    p.Indirizzo7 = "i7";
    p.Indirizzo8 = "i8";
    p.Indirizzo9 = "i9";
    p.Indirizzo10 = "i10";
    p.Indirizzo11 = "i11";
    p.Indirizzo12 = "i12";
    p.Indirizzo13 = "i13";
    p.Indirizzo14 = "i14";
    p.Indirizzo15 = "i15";
    // Unlike Rappresentazione1 in the general parameters, this text must keep its outer blanks in
    // the table.
    p.Indirizzo16 = " i16 ";
    p.Stagione = "2024";
    p.PieDiPaginaIta = "pIta";
    p.PieDiPaginaIng = "pIng";
    p.PieDiPaginaTed = "pTed";
    p.PieDiPaginaFra = "pFra";
    p.PieDiPaginaSpa = "pSpa";
    p.PieDiPaginaItaBis1 = "b1Ita";
    p.PieDiPaginaIngBis1 = "b1Ing";
    p.PieDiPaginaTedBis1 = "b1Ted";
    p.PieDiPaginaFraBis1 = "b1Fra";
    p.PieDiPaginaSpaBis1 = "b1Spa";
    p.PieDiPaginaItaBis2 = "b2Ita";
    p.PieDiPaginaIngBis2 = "b2Ing";
    p.PieDiPaginaTedBis2 = "b2Ted";
    p.PieDiPaginaFraBis2 = "b2Fra";
    p.PieDiPaginaSpaBis2 = "riga 1\r\nriga 2";
    p.ConsegnaIta1 = "cIta1";
    p.ConsegnaIta2 = "cIta2";
    p.ConsegnaIng1 = "cIng1";
    p.ConsegnaIng2 = "cIng2";
    p.ConsegnaTed1 = "cTed1";
    p.ConsegnaTed2 = "cTed2";
    p.ConsegnaFra1 = "cFra1";
    p.ConsegnaFra2 = "cFra2";
    p.ConsegnaSpa1 = "cSpa1";
    p.ConsegnaSpa2 = "cSpa2";
    p.Pagamento = true;
    p.Resa = false;
    p.Spedizioniere = true;
    p.PagamentoCamp = false;
    p.SpedizioniereCamp = true;
    p.agente = true;
    p.DesArticolo = true;
    p.TotaleOrdine = true;
    p.ReportStampa = "OFFSTD.rpt";
    // Both margins are exact in binary floating point, so the SQL comparisons with 1.5 and 0.25
    // further down can use plain equality.
    p.Top = 1.5;
    p.BOTTOM = 0.25;
    p.Update();

    // These are the first 55 of the 57 columns, up to ReportStampa; the two margins are checked
    // separately.
    const char* atteso =
        "01|4|AA|Intestazione|i1|i2|i3|i4|i5|i6|i7|i8|i9|i10|i11|i12|i13|i14|i15| i16 |2024|"
        "pIta|pIng|pTed|pFra|pSpa|b1Ita|b1Ing|b1Ted|b1Fra|b1Spa|b2Ita|b2Ing|b2Ted|b2Fra|riga 1\r\nriga 2|"
        "cIta1|cIta2|cIng1|cIng2|cTed1|cTed2|cFra1|cFra2|cSpa1|cSpa2|"
        "1|0|1|0|1|1|1|1|OFFSTD.rpt";
    // SELECT * returns the columns in the table's own order, so this also pins that order: a
    // column moved or inserted before ReportStampa breaks the comparison.
    const std::string riga = righe("SELECT * FROM \"ParametriPerAzienda/ManifestazioneLinea\"");
    // Only the leading part is compared, which keeps the test free of how the margins are printed
    // as text.
    EXPECT_EQ(riga.substr(0, std::string(atteso).size()), atteso);
    // Three columns are named differently from the members they store: Agente, 2DesArticolo and
    // Totale hold agente, DesArticolo and TotaleOrdine. The name starting with a digit has to be
    // quoted. Each margin comparison yields 1 when it holds.
    EXPECT_EQ(righe("SELECT Agente, \"2DesArticolo\", Totale, TOP = 1.5, BOTTOM = 0.25 "
                    "FROM \"ParametriPerAzienda/ManifestazioneLinea\""),
              "1|1|1|1|1");
    ASSERT_NE(core::G().DatabaseCorrente, nullptr);
    EXPECT_TRUE(core::G().DatabaseCorrente->isOpen());
}

TEST_F(ParametriTest, StampaUpdateAddsOnceAndLeavesOtherLinesAlone) {
    // This row shares company and event with the next one and differs only in Linea, so the line
    // has to be part of the key by which Update finds its row.
    ParametriStampa altra;
    altra.CodiceAzienda = "01";
    altra.Manifestazione = 4;
    altra.Linea = "BB";
    altra.Intestazione = "altra";
    altra.Update();

    ParametriStampa p;  // fresh: empty texts, false flags, margins 0
    p.CodiceAzienda = "01";
    p.Manifestazione = 4;
    p.Linea = "AA";
    p.Update();
    EXPECT_EQ(
        righe("SELECT Linea, Intestazione, indirizzo16, PieDiPaginaSpaBis2, ConsegnaSpa2, Pagamento, "
              "\"2DesArticolo\", ReportStampa, TOP, BOTTOM FROM \"ParametriPerAzienda/ManifestazioneLinea\" "
              "ORDER BY Linea"),
        "AA|||||0|0||0|0;BB|altra||||0|0||0|0");
    p.Intestazione = "cambiata";
    p.Update();
    // Still two rows, and BB keeps its heading: the second Update of AA changed its own row only.
    EXPECT_EQ(
        righe("SELECT Linea, Intestazione FROM \"ParametriPerAzienda/ManifestazioneLinea\" ORDER BY Linea"),
        "AA|cambiata;BB|altra");
}

TEST_F(ParametriTest, TheHolderFilesPrintParametersByLine) {
    Parametri holder;
    auto perLinea = holder.ParametriPerLinea();
    ASSERT_NE(perLinea, nullptr);
    EXPECT_EQ(perLinea->Count(), 0);
    // Asking again must give the same collection object, not a new one, or entries filed through
    // one pointer would be missing from the other.
    EXPECT_EQ(holder.ParametriPerLinea(), perLinea);
    // A line with no entry gives null rather than an error, so callers have to test the result
    // before using it.
    EXPECT_EQ(holder.Stampa("AA"), nullptr);
    EXPECT_EQ(holder.Generali, nullptr);

    auto aa = std::make_shared<ParametriStampa>();
    auto aa2 = std::make_shared<ParametriStampa>();
    auto bb = std::make_shared<ParametriStampa>();
    holder.Stampa("AA", aa);
    holder.Stampa("BB", bb);
    // Line codes are looked up without regard to case: "aa" finds the entry filed as "AA".
    EXPECT_EQ(holder.Stampa("aa"), aa);
    holder.Stampa("AA", aa2);  // filed in place of the earlier entry
    EXPECT_EQ(holder.Stampa("AA"), aa2);
    // Three filings under two keys leave two entries. The count is read through the pointer taken
    // while the collection was empty, so it is the live collection and not a copy.
    EXPECT_EQ(perLinea->Count(), 2);
}

}  // namespace
}  // namespace kaldu::model::test
