// Product lines: replacement by Add, removal one by one, the memory-only
// AddFromDB, and Add's silence when the database cannot be written.
#include "ConfigFixture.h"
#include "model/Linea.h"

namespace kaldu::model::test {
namespace {

class LineeTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        linee.Azienda = "01";
    }
    static std::string codici(const Linee& l) {
        std::string s;
        for (const auto& x : l)
            s += x->Linea + "=" + x->Descrizione + " ";
        return s;
    }
    Linee linee;
};

TEST_F(LineeTest, AddOfAListedCodeReplacesItAtTheEndAndEditsTheRow) {
    linee.Add("AA", "prima");
    linee.Add("BB", "seconda");
    auto nuova = linee.Add("AA", "prima bis");
    EXPECT_EQ(codici(linee), "BB=seconda AA=prima bis ");
    EXPECT_EQ(linee.Item("aa"), nuova);
    EXPECT_EQ(righe("SELECT Azienda, Linea, DescrizioneLinea FROM LineeAzienda ORDER BY Linea"),
              "01|AA|prima bis;01|BB|seconda");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
    EXPECT_FALSE(linee.lastError());
}

TEST_F(LineeTest, AddWritesARowThatWentMissing) {
    linee.AddFromDB("AA", "letta");
    linee.Add("AA", "riscritta");
    EXPECT_EQ(righe("SELECT Linea, DescrizioneLinea FROM LineeAzienda"), "AA|riscritta");
}

TEST_F(LineeTest, RemovingPositionOneUntilEmptyDeletesTheCompanysRowsOnly) {
    sql("INSERT INTO LineeAzienda VALUES ('02', 'AA', 'altra azienda')");
    linee.Add("AA", "a");
    linee.Add("BB", "b");
    sql("DELETE FROM LineeAzienda WHERE Azienda = '01' AND Linea = 'BB'");  // a row already gone
    while (linee.Count() > 0)
        linee.Remove(1);
    EXPECT_EQ(righe("SELECT Azienda, Linea FROM LineeAzienda"), "02|AA");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
}

// The loader lists a code stored with blanks around it without them; the
// write-through finds that row all the same, so a removed line does not come
// back at the next load and a changed one is not stored twice.
TEST_F(LineeTest, RowsStoredWithBlanksAroundTheCodeAreFound) {
    sql("INSERT INTO LineeAzienda VALUES ('01', ' A', 'prima'), ('01', 'B ', 'seconda'), "
        "('02', ' A', 'altra azienda')");
    linee.CaricaDaTabella();
    ASSERT_EQ(codici(linee), "A=prima B=seconda ");

    linee.Add("B", "seconda bis");
    EXPECT_EQ(righe("SELECT Linea, DescrizioneLinea FROM LineeAzienda WHERE Azienda = '01' ORDER BY 1"),
              " A|prima;B|seconda bis");
    linee.Remove("A");
    EXPECT_EQ(righe("SELECT Azienda, Linea FROM LineeAzienda ORDER BY 1, 2"), "01|B;02| A");

    Linee ricaricate;
    ricaricate.Azienda = "01";
    ricaricate.CaricaDaTabella();
    EXPECT_EQ(codici(ricaricate), "B=seconda bis ");
}

TEST_F(LineeTest, RemoveOfAnUnlistedLineRaisesAndDeletesNothing) {
    linee.Add("AA", "a");
    expectError(errnum::InvalidProcedureCall, [&] { linee.Remove("ZZ"); });
    expectError(errnum::InvalidProcedureCall, [&] { linee.Remove(2); });
    EXPECT_EQ(conta("LineeAzienda"), 1);
    EXPECT_EQ(linee.Item("ZZ"), nullptr);
}

TEST_F(LineeTest, AddFromDBOfAListedCodeRaisesAndLeavesTheList) {
    linee.AddFromDB("AA", "a");
    expectError(errnum::KeyAlreadyAssociated, [&] { linee.AddFromDB("aa", "b"); });
    EXPECT_EQ(codici(linee), "AA=a ");
    EXPECT_EQ(conta("LineeAzienda"), 0);
}

TEST_F(LineeTest, AddWithoutADatabaseListsTheLineAndKeepsWhatFailed) {
    std::filesystem::remove(platform::resolvePath(kConfigurazione));
    auto l = linee.Add("AA", "a");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(linee.Count(), 1);
    ASSERT_TRUE(linee.lastError());
    EXPECT_EQ(linee.lastError()->number(), errnum::CannotFindFile);
}

}  // namespace
}  // namespace kaldu::model::test
