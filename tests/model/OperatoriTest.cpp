// The operators table: add, rename, delete, a code already stored, and the
// table added at start-up to a configuration database made without it.
#include "model/Operatori.h"
#include "platform/Error.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/QueryText.h"

namespace kaldu::model {
namespace {

// Checks the operators table through the free functions that read and change it, and the step that
// adds the table where it is absent. The functions are given no connection, so SetUp sets the
// application path they work under, while the fixture's db_ looks at the same database directly.
class OperatoriTest : public ApplicazioneTest {
protected:
    void SetUp() override {
        ApplicazioneTest::SetUp();
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    }
};

TEST_F(OperatoriTest, AddRenameDeleteInCodeOrder) {
    AggiungiOperatore("07", " Rossi ");
    AggiungiOperatore("02", "Verdi");
    // A code already stored is refused, and so is a change to a code that is not: adding never
    // edits and changing never inserts.
    EXPECT_THROW(AggiungiOperatore("07", "Bianchi"), Error);
    ModificaOperatore("07", "Bianchi");
    EXPECT_THROW(ModificaOperatore("09", "Neri"), Error);
    auto elenco = LeggiOperatori();
    ASSERT_EQ(elenco.size(), 2u);
    EXPECT_EQ(elenco[0].Codice, "02");
    EXPECT_EQ(elenco[1].Nominativo, "Bianchi");
    EliminaOperatore("02");
    EXPECT_EQ(test::rowsText(*db_, "SELECT * FROM Operatori"), "07|Bianchi");
}

TEST_F(OperatoriTest, AnOlderConfigurationGetsTheTableAndKeepsItsRows) {
    db_->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Lanificio')");
    db_->execute("DROP TABLE Operatori");
    // The test's own connection is closed before the table is added, so the rows are read back
    // below through a new one.
    db_->close();
    EXPECT_EQ(AssicuraTabelleConfigurazione(), std::vector<std::string>{"Operatori"});
    // The first call returns the names of the tables it made. The second finds nothing to make, so
    // the step can be repeated at each start.
    EXPECT_TRUE(AssicuraTabelleConfigurazione().empty());
    AggiungiOperatore("01", "Rossi");
    auto db = storage::Database::open(platform::resolvePath(kConfig));
    EXPECT_EQ(test::rowsText(*db, "SELECT Azienda FROM Aziende"), "01");
    EXPECT_EQ(test::rowsText(*db, "SELECT * FROM Operatori"), "01|Rossi");
}

}  // namespace
}  // namespace kaldu::model
