// The rules of the offer print options and page-footer windows: the load
// states, the entries, the report name, the margins, the save round trip,
// and the footers' tabs and pages.
#include "platform/Clock.h"
#include "printing/OpzioniStampa.h"
#include "printing/PiePagina.h"
#include "tests/printing/OpzioniStampaFixture.h"
#include "tests/support/BloccoAltroProcesso.h"

namespace kaldu::printing::test {
namespace {

// Drives the option and footer windows through their rule classes, without a form. A test sets the
// event's participations, calls carica(), edits the public values and calls conferma(), then
// compares the returned state or the stored rows. The options write to the database, while the
// footers go back into the current record in memory and reach the database when the options are
// confirmed. Both work on the record in the globals, so values set there by hand must come after
// the load that replaces it.
TEST_F(OpzioniStampaTest, TheLoadStates) {
    using Righe = std::vector<std::pair<const char*, const char*>>;
    // A line becomes an entry if it belongs to the current company and has a row in LineeAzienda:
    // L1 of company 02 and the unknown L9 give none. Two rows for L2, one with a blank after the
    // company code, give one entry, chosen at 0 in a disabled list. With several lines in an event
    // per line the options stay hidden and the line empty until one is chosen.
    const struct {
        const char* nome;
        bool perLinea;
        Righe righe;
        std::vector<std::string> voci;
        bool abilitata;
        int scelta;
        bool opzioni;
        const char* linea;
    } casi[] = {
        {"no line in the event", true, {{"01", "  "}, {"02", "L1"}}, {}, true, -1, true, "  "},
        {"event not per line",
         false,
         {{"01", "L1"}, {"01", "L2"}},
         {"L1 Uomo", "L2 Donna"},
         true,
         -1,
         true,
         "  "},
        {"one line", true, {{"01", "L2"}, {"01 ", "L2"}}, {"L2 Donna"}, false, 0, true, "L2"},
        {"several lines",
         true,
         {{"01", "L1"}, {"01", "L9"}, {"01", "L2"}},
         {"L1 Uomo", "L2 Donna"},
         true,
         -1,
         false,
         ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        partecipazioni(c.perLinea, c.righe);
        OpzioniStampa o;
        o.carica();
        EXPECT_EQ(o.voci(), c.voci);
        EXPECT_EQ(o.listaVisibile(), !c.voci.empty());
        EXPECT_EQ(o.listaAbilitata(), c.abilitata);
        EXPECT_EQ(o.voceScelta(), c.scelta);
        EXPECT_EQ(o.opzioniVisibili(), c.opzioni);
        EXPECT_EQ(o.LineaInModifica(), c.linea);
        // No record is stored in these cases, so the report name is the standard one.
        EXPECT_EQ(o.valori.ReportStampa, "OFFSTD.rpt");
    }
}

TEST_F(OpzioniStampaTest, ChoosingALineShowsAndSavesThatLine) {
    db_->execute(
        "INSERT INTO \"ParametriPerAzienda/ManifestazioneLinea\" (Azienda, Manifestazione, Linea, "
        "Intestazione, ReportStampa, TOP, BOTTOM, Resa) VALUES ('01', 1, 'L2', 'Donna spa', ' ', 1.5, 2, 1)");
    partecipazioni(false, {{"01", "L1"}, {"01", "L2"}});
    OpzioniStampa o;
    o.carica();
    EXPECT_EQ(o.LineaInModifica(), "  ");
    // Index 1 is the second entry, L2. Choosing it replaces the values of the whole event with the
    // record stored for that line.
    o.scegliVoce(1);
    EXPECT_EQ(o.LineaInModifica(), "L2");
    EXPECT_EQ(o.valori.Intestazione, "Donna spa");
    EXPECT_EQ(o.valori.ReportStampa, "OFFSTD.rpt");  // a blank name
    // The column holds the number 1.5; the text uses the comma of the fixture's regional settings.
    EXPECT_EQ(o.valori.Top, "1,5");
    EXPECT_TRUE(o.valori.Resa);
    // The arrays count from 0 and the columns from 1, so index 15 is stored in Indirizzo16.
    o.valori.indirizzi[15] = "Via Sedici";
    o.valori.consegne[9] = "Marzo";
    o.valori.Bottom = "";  // an empty margin is 0
    o.valori.TotaleOrdine = true;
    ASSERT_TRUE(o.conferma());
    // One row comes back: the save updated the record of L2 and added none for the whole event.
    EXPECT_EQ(
        righe(
            "SELECT Linea, Intestazione, Indirizzo16, ConsegnaSpa2, ReportStampa, TOP, BOTTOM, Resa, Totale "
            "FROM \"ParametriPerAzienda/ManifestazioneLinea\" ORDER BY Linea"),
        "L2|Donna spa|Via Sedici|Marzo|OFFSTD.rpt|1.5|0|1|1");
}

TEST_F(OpzioniStampaTest, TheWholeEventIsSavedUnderTwoBlanksWithTheFootersItHolds) {
    partecipazioni(true, {{"02", "  "}});
    core::G().AziendaCorrente = "02";
    OpzioniStampa o;
    o.carica();
    // The footer is set after carica(), which replaces the current record. It is not among the
    // values edited here, so finding it in the stored row shows that the save takes it from that
    // record.
    core::G().ParametriStampaCorrenti->PieDiPaginaSpaBis2 = "piede";
    o.valori.Intestazione = "Filatura";
    ASSERT_TRUE(o.conferma());
    // The brackets make the two blanks of the line code visible in the result.
    EXPECT_EQ(
        righe("SELECT Azienda, Manifestazione, '[' || Linea || ']', Intestazione, PieDiPaginaSpaBis2 FROM "
              "\"ParametriPerAzienda/ManifestazioneLinea\""),
        "02|1|[  ]|Filatura|piede");
}

TEST_F(OpzioniStampaTest, AMarginThatIsNotANumberIsRefusedAndNothingIsStored) {
    partecipazioni(false, {});
    OpzioniStampa o;
    o.carica();
    // With a decimal comma, "1.5" is refused rather than read as 15 or 1.5, and "1,5,5" has one
    // separator too many.
    for (const char* testo : {"1.5", "abc", "1,5,5"}) {
        SCOPED_TRACE(testo);
        o.valori.Top = testo;
        EXPECT_FALSE(o.conferma());
        ASSERT_FALSE(box_.texts().empty());
        // The message names the margin at fault, so the user knows which box to correct.
        EXPECT_NE(box_.texts().back().find("TOP"), std::string::npos);
    }
    EXPECT_EQ(righe("SELECT COUNT(*) FROM \"ParametriPerAzienda/ManifestazioneLinea\""), "0");
}

TEST_F(OpzioniStampaTest, TheMarginKeysFollowTheRegionalDecimalSeparator) {
    // Digits and the current decimal separator pass; the other separator, letters, the minus sign
    // and the control keys 8 and 13 do not.
    const struct {
        char decimale;
        int16_t tasto;
        bool accettato;
    } casi[] = {
        {',', ',', true}, {',', '.', false}, {'.', '.', true},  {'.', ',', false}, {',', '7', true},
        {',', 8, false},  {',', 'a', false}, {',', '-', false}, {',', 13, false},
    };
    for (const auto& c : casi) {
        core::NumberFormat nf;
        nf.decimal = c.decimale;
        // tastoMargine() changes the key in place, setting a refused one to 0, so it works on a
        // copy and the case keeps the key for the comparison.
        int16_t tasto = c.tasto;
        OpzioniStampa::tastoMargine(tasto, nf);
        EXPECT_EQ(tasto, c.accettato ? c.tasto : 0) << c.decimale << " " << c.tasto;
    }
}

TEST_F(OpzioniStampaTest, AMarginIsShownAndReadInTheRegionalFormat) {
    // The separators are set before carica(), which formats the margins with them; conferma() then
    // reads the texts by the same settings.
    regione_.valori.decimalSeparator = ".";
    regione_.valori.thousandsSeparator = ",";
    partecipazioni(false, {});
    db_->execute(
        "INSERT INTO \"ParametriPerAzienda/ManifestazioneLinea\" (Azienda, Manifestazione, Linea, TOP) "
        "VALUES ('01', 1, '  ', 1.5)");
    OpzioniStampa o;
    o.carica();
    EXPECT_EQ(o.valori.Top, "1.5");
    o.valori.Bottom = "2.25";
    ASSERT_TRUE(o.conferma());
    // The stored values are numbers and do not depend on the separator: the text "2.25" is kept as
    // 2.25.
    EXPECT_EQ(righe("SELECT TOP, BOTTOM FROM \"ParametriPerAzienda/ManifestazioneLinea\""), "1.5|2.25");
}

// Another station holding the configuration database longer than one
// try's busy wait is waited for; past the limit the store gives up, said.
TEST_F(OpzioniStampaTest, ALockedConfigurationIsWaitedForThenGivenUp) {
    platform::SystemClock orologio;  // the wait is measured in real time
    platform::ScopedClock scopedOrologio(orologio);
    partecipazioni(false, {});
    OpzioniStampa o;
    o.carica();
    o.valori.Top = "3";
    // The test closes its own connection, so that the other process is the one holding the file,
    // and opens it again below for the final query.
    db_.reset();
    const auto file = platform::resolvePath(kConfig);
    {
        kaldu::test::BloccoAltroProcesso blocco(file, std::chrono::milliseconds(6500));
        // A limit of 1 runs out while the other process still holds the file for its 6500 ms. The
        // save returns false after a single message.
        EXPECT_FALSE(o.conferma(1));
        ASSERT_EQ(box_.texts().size(), 1u);
        EXPECT_NE(box_.texts()[0].find("non salvati"), std::string::npos) << box_.texts()[0];
    }
    {
        kaldu::test::BloccoAltroProcesso blocco(file, std::chrono::milliseconds(6500));
        // The default limit outlasts the same hold. The options still carry the "3" typed before
        // the failed save, so confirming again is enough.
        EXPECT_TRUE(o.conferma());
    }
    db_ = storage::Database::open(file);
    EXPECT_EQ(righe("SELECT TOP FROM \"ParametriPerAzienda/ManifestazioneLinea\""), "3");
}

// ---- page footers ----------------------------------------------------------------

TEST_F(OpzioniStampaTest, TheFirmsTabsFollowTheFirstTenCharactersOfTheName) {
    // The name is looked for in either letter case and must lie wholly within the first ten
    // characters. Three letters before its seven still fit (3 + 7 = 10), four do not (11).
    const struct {
        const char* nome;
        bool schede;
    } casi[] = {
        {"BELCRIS SPA", true},  {"Belcris moda", true},  {"ABCBELCRIS", true},  // ends at the tenth
        {"ABCDBELCRIS", false}, {"MODA BELCRIS", false}, {"BELCRI S", false},  {"", false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(PiePagina::nomeDellaDitta(c.nome), c.schede) << c.nome;
    db_->execute("UPDATE Aziende SET RagioneSociale = 'belcris srl' WHERE Azienda = '02'");
    // The company name is read from the model in memory, so the update has to be followed by a
    // renewal.
    model::RinnovaApplicazione();
    // Company 77 does not exist: the tabs stay hidden and loading does not fail.
    for (const auto& [azienda, schede] :
         {std::pair{"02", true}, std::pair{"01", false}, std::pair{"77", false}}) {
        core::G().AziendaSelezionata = azienda;
        PiePagina p;
        p.carica();
        EXPECT_EQ(p.schedeVisibili(), schede) << azienda;
    }
}

TEST_F(OpzioniStampaTest, FootersAreCopiedBackHiddenPagesKeptAndNothingIsStored) {
    auto& record = ParametriStampaCorrenti();
    record.PieDiPaginaIta = "standard";
    record.PieDiPaginaSpaBis1 = "pelletteria";
    record.PieDiPaginaItaBis2 = "calzature\nseconda riga";
    PiePagina p;
    p.carica();
    EXPECT_FALSE(p.schedeVisibili());
    EXPECT_EQ(p.pagina(), 0);
    // The fifteen texts are three pages of five languages, at page * 5 + language: 9 is page 1,
    // language 4 (SpaBis1), and 10 is page 2, language 0 (ItaBis2).
    EXPECT_EQ(p.testi[9], "pelletteria");
    EXPECT_EQ(p.testi[10], "calzature\nseconda riga");
    p.testi[0] = "nuovo";
    p.testi[14] = "ultimo";
    p.scegliPagina(2);
    EXPECT_EQ(p.pagina(), 2);
    // Pages run from 0 to 2; a number beyond them leaves the current page as it was.
    p.scegliPagina(3);
    EXPECT_EQ(p.pagina(), 2);
    p.conferma();
    EXPECT_EQ(record.PieDiPaginaIta, "nuovo");
    // The tabs are hidden for this company, yet the texts of the other pages are copied back too,
    // so confirming does not empty them.
    EXPECT_EQ(record.PieDiPaginaSpaBis1, "pelletteria");
    EXPECT_EQ(record.PieDiPaginaItaBis2, "calzature\nseconda riga");
    EXPECT_EQ(record.PieDiPaginaSpaBis2, "ultimo");
    // Confirming the footers changes the record in memory; no row is written until the options
    // themselves are saved.
    EXPECT_EQ(righe("SELECT COUNT(*) FROM \"ParametriPerAzienda/ManifestazioneLinea\""), "0");
}

// What the boxes give back has "\n" line breaks: a footer left as loaded
// keeps its CR LF (the hidden pages too), an edited one keeps the line
// breaks of the one it replaces.
TEST_F(OpzioniStampaTest, FootersKeepTheirLineBreaksThroughTheBoxes) {
    auto& record = ParametriStampaCorrenti();
    record.PieDiPaginaIta = "riga uno\r\nriga due";
    record.PieDiPaginaIng = "line one\nline two";
    record.PieDiPaginaTed = "eine Zeile";
    record.PieDiPaginaItaBis1 = "nascosta\r\nriga\r\n";
    PiePagina p;
    p.carica();
    // The cases run in order on one object, so the second edits what the first left in box 0. A
    // changed text takes the kind of break its predecessor had: CR LF in box 0, a bare line feed
    // in box 1. Box 2 had no break to follow and gets CR LF.
    const struct {
        std::size_t casella;
        std::string mostrato;  // as the box gives it back
        std::string atteso;
    } casi[] = {
        {0, "riga uno\nriga due", "riga uno\r\nriga due"},
        {0, "riga uno\nriga tre", "riga uno\r\nriga tre"},
        {1, "line one\nline three", "line one\nline three"},
        {2, "eine Zeile\nzwei", "eine Zeile\r\nzwei"},
        {5, "nascosta\nriga\n", "nascosta\r\nriga\r\n"},
        {6, "", ""},
    };
    for (const auto& c : casi) {
        p.daCasella(c.casella, c.mostrato);
        EXPECT_EQ(p.testi[c.casella], c.atteso) << c.mostrato;
        // The way back to the box drops the carriage returns again, so showing a stored text gives
        // what the box held.
        EXPECT_EQ(PiePagina::testoNellaCasella(p.testi[c.casella]), c.mostrato);
    }
    p.conferma();
    EXPECT_EQ(record.PieDiPaginaItaBis1, "nascosta\r\nriga\r\n");
    EXPECT_EQ(record.PieDiPaginaIta, "riga uno\r\nriga tre");
}

}  // namespace
}  // namespace kaldu::printing::test
