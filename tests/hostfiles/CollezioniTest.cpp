// The collection master files: the serial threshold read as VB's Val reads
// it (check and load), the alphanumeric-series setting that only a file
// read whole or missing changes, one firm's design letter, the plain layouts, and the
// sizes file that must hold a whole record.
#include "hostfiles/Importa.h"
#include "model/ParametriGenerali.h"
#include "platform/Error.h"
#include "tests/hostfiles/HostFilesFixture.h"

namespace kaldu::hostfiles::test {
namespace {

// Twelve bytes of colour code and nine of serial; the longest serials in these tests fill their
// nine exactly.
std::string a063(const std::string& colore, const std::string& serial) {
    return record(21, {{0, colore}, {12, serial}});
}

class CollezioniTest : public HostFilesTest {
protected:
    // Calls the loader directly, since it also takes the settings it may change. They outlive each
    // load, so a test sets the flag before the load it wants to observe.
    LoadReport coloriAlfanumerici(const LoadContext& context = {}) {
        return ImportaColoriAlfanumerici(db(), staging(), context, parametri_);
    }
    model::ParametriGenerali parametri_;
};

TEST_F(CollezioniTest, SerialAboveTheThresholdAsValReadsIt) {
    struct Case {
        const char* serial;
        bool alfanumerico;
    };
    // The comparison is strict: 800000 and 8E5 stay below, 800001 and 800000.5 are above. Blanks
    // inside the digits are skipped, and reading stops at the first character that does not fit,
    // so 900000A is 900000. D works as an exponent like E. &HC3500 is 800000 and &O3032402 is
    // 800002. An exponent too large for a double counts as above whatever its sign, while -900000
    // does not.
    const std::vector<Case> cases = {
        {"800000", false},   {"800001", true},   {" 800001  ", true}, {"8 000 01", true}, {"800000.5", true},
        {"A900000", false},  {"900000A", true},  {"799999X", false},  {"8E5", false},     {"8.1E5", true},
        {"9D5", true},       {"1E400", true},    {"-1E400", true},    {"&HC3501", true},  {"&HC3500", false},
        {"&O3032402", true}, {"-900000", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        // The serial under test is in the second record, so a scan that stopped at the first would
        // miss it.
        file("a063", a063("C1", "100") + a063("C2", c.serial));
        EXPECT_EQ(VerificaSerieAlfanumeriche(staging(), false), !c.alfanumerico);
        // Set to the opposite of the expected result, so a load that left the flag alone would
        // fail.
        parametri_.GestioneSerieAlfanumeriche = !c.alfanumerico;
        const auto r = coloriAlfanumerici();
        EXPECT_TRUE(r.ok) << describe(r);
        EXPECT_EQ(parametri_.GestioneSerieAlfanumeriche, c.alfanumerico);
        // The serial is stored as the file's nine characters, not as the number read from them.
        EXPECT_EQ(rows("SELECT Serial FROM ColoriAlfanumerici WHERE rtrim(Colore) = 'C2'"),
                  record(9, {{0, c.serial}}));
    }
}

TEST_F(CollezioniTest, TheSettingChangesOnlyWhenTheFileWasRead) {
    // A company already set up passes the check whatever the file holds,
    // and a file without such serials then clears the setting.
    file("a063", a063("C1", "900000"));
    EXPECT_TRUE(VerificaSerieAlfanumeriche(staging(), true));
    file("a063", a063("C1", "100"));
    parametri_.GestioneSerieAlfanumeriche = true;
    EXPECT_TRUE(coloriAlfanumerici().ok);
    EXPECT_FALSE(parametri_.GestioneSerieAlfanumeriche);

    // A missing file empties the table and holds no such serial.
    std::filesystem::remove(staging() / "a063");
    // Raised again so that the missing file has something to clear.
    parametri_.GestioneSerieAlfanumeriche = true;
    EXPECT_TRUE(VerificaSerieAlfanumeriche(staging(), false));
    const auto r = coloriAlfanumerici();
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.anyMissing());
    EXPECT_EQ(count("ColoriAlfanumerici"), 0);
    EXPECT_FALSE(parametri_.GestioneSerieAlfanumeriche);

    // An unreadable one keeps both the rows and the setting.
    parametri_.GestioneSerieAlfanumeriche = true;
    // The previous load emptied the table, so a row is needed to show that the failed load keeps
    // it.
    db().execute("INSERT INTO ColoriAlfanumerici (Colore, Serial) VALUES ('OLD', '1')");
    // Removing the whole folder, not just the file, is what turns a missing file into an
    // unreadable one: the check still passes, but the load fails.
    std::filesystem::remove_all(staging());
    EXPECT_TRUE(VerificaSerieAlfanumeriche(staging(), false));
    EXPECT_FALSE(coloriAlfanumerici().ok);
    EXPECT_EQ(rows("SELECT Colore FROM ColoriAlfanumerici"), "OLD");
    EXPECT_TRUE(parametri_.GestioneSerieAlfanumeriche);
}

TEST_F(CollezioniTest, OneFirmKeepsTheDesignInTheColourCode) {
    // The R is the twelfth and last byte of the colour field. For the first firm it moves to
    // Disegno and a blank takes its place; for the other it stays and Disegno is one blank. BLU
    // has a blank there, so both firms store it alike.
    file("a063", a063("ROSSO      R", "1") + a063("BLU", "2"));
    struct Case {
        const char* ragioneSociale;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"Tessitura Brevso S.p.A.", "ROSSO       |R;BLU         | "},
        {"LANIFICIO ROSSI", "ROSSO      R| ;BLU         | "},
    };
    for (const auto& c : cases) {
        LoadContext context;
        context.ragioneSociale = c.ragioneSociale;
        EXPECT_TRUE(coloriAlfanumerici(context).ok);
        EXPECT_EQ(rows("SELECT Colore, Disegno FROM ColoriAlfanumerici ORDER BY rowid"), c.stored)
            << c.ragioneSociale;
    }
}

// Each layout gets one record, and the expected widths show which fields keep their padding: the
// article keeps its 18 characters, while the colour "  C1 " is stored trimmed.
TEST_F(CollezioniTest, CompositionsCostCodesColoursThemesAndSalesAreas) {
    file("a060", record(152, {{0, "CO"}, {2, "COTONE"}, {32, "COTTON"}, {122, "ALGODON"}}));
    file("a061", record(41, {{0, "A"}, {1, "PRIMA"}, {11, "FIRST"}, {21, "ERSTE"}, {31, "PREMIER"}}));
    file("a062", record(32, {{0, "ART1"}, {18, "  C1 "}, {30, "A"}, {31, "T"}}));
    file("a065", record(18, {{0, "123"}, {9, "TEMA"}}));
    file("f316", record(14, {{0, "A1"}, {5, "01"}, {7, "AG1"}, {12, "Z1"}}));
    for (const char* l : {"ImportaComposizioni", "ImportaCodiciCosto", "ImportaColori", "ImportaTemi",
                          "ImportaAreeVenditaAgenteZona"})
        EXPECT_TRUE(load(l).ok) << l;
    EXPECT_EQ(rows("SELECT Codice, trim(Comp_Ita), trim(Comp_Ing), length(Comp_Ted), trim(Comp_Spa) FROM "
                   "Composizioni"),
              "CO|COTONE|COTTON|30|ALGODON");
    // The record has room for four texts, 1 + 4 * 10 = 41 bytes, and the Spanish column repeats
    // the English one.
    EXPECT_EQ(rows("SELECT Codice, Costo_Ita, Costo_Ing, Costo_Ted, Costo_Fra, Costo_Spa FROM CodiciCosto"),
              "A|PRIMA     |FIRST     |ERSTE     |PREMIER   |FIRST     ");
    EXPECT_EQ(rows("SELECT Articolo, Colore, Codi_Costo, Tipo_COlore, des_colore FROM Colori"),
              "ART1              |C1|A|T|" + std::string(10, ' '));
    EXPECT_EQ(rows("SELECT Serial, Componente FROM Temi"), "123      |TEMA     ");
    EXPECT_EQ(rows("SELECT Collezione, AreaDiVendita, Agente, Zona FROM AreeVenditaAgenteZona"),
              "A1   |01|AG1  |Z1");
}

TEST_F(CollezioniTest, SizesNeedAWholeRecordOrTheTableIsKept) {
    db().execute("INSERT INTO Taglie (Codice, Taglia1) VALUES ('OL', 'OLD')");
    // Two bytes of code and fifteen sizes of five: 2 + 15 * 5 = 77. XXXL at 72 is therefore the
    // fifteenth.
    const std::string taglie = record(77, {{0, "T1"}, {2, "XS"}, {7, "S"}, {72, "XXXL"}});
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file
        int number;
    };
    // Here a missing file is a failure, unlike a063, where it empties the table. One byte short of
    // a record fails just as an empty file does, with a different number from the missing one.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, errnum::FileNotFound},
        {"empty", std::string(), errnum::PathFileAccess},
        {"76 bytes", taglie.substr(0, 76), errnum::PathFileAccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the previous case, so that the one without bytes really finds none.
        std::filesystem::remove(staging() / "a066");
        if (c.bytes)
            file("a066", *c.bytes);
        const auto r = load("ImportaTaglie");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failureNumber, c.number);
        EXPECT_EQ(rows("SELECT Codice FROM Taglie"), "OL");
        // A failed load neither deletes the file it was given nor creates one.
        EXPECT_EQ(fileExists("a066"), c.bytes.has_value());
    }
    file("a066", taglie);
    const auto r = load("ImportaTaglie");
    EXPECT_TRUE(r.ok) << describe(r);
    // The OL row that survived the failures is now gone, and Taglia14, left unset in the record,
    // comes back as five blanks.
    EXPECT_EQ(rows("SELECT Codice, Taglia1, Taglia2, Taglia14, Taglia15 FROM Taglie"),
              "T1|XS   |S    |     |XXXL ");
}

}  // namespace
}  // namespace kaldu::hostfiles::test
