// Master accounts: line filling by reference, the duplicate key refused
// before the table is touched, removal one by one, and Item's error.
#include "ConfigFixture.h"
#include "model/Mastro.h"

namespace kaldu::model::test {
namespace {

// Checks the master accounts of company 01 at event 5, comparing the list in memory with the whole
// table. SetUp gives the list its company and event, which Add writes into the rows and Remove and
// Sostituisci use to find them. tabella reads the rows of other companies and events too, so a
// delete or an edit that reaches too far shows up in the compared text.
class MastriTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        mastri.CodiceAzienda = "01";
        mastri.Manifestazione = 5;
    }
    std::string tabella() {
        return righe(
            "SELECT Azienda, Manifestazione, Mastro, Linea, DescrizioneMastro, Serie, NumeroPartenza "
            "FROM \"MastriPerAzienda/Manifestazione\" ORDER BY Manifestazione, Azienda, Mastro, Linea");
    }
    Mastri mastri;
};

TEST_F(MastriTest, ABlankLineBecomesTwoBlanksInTheCallersVariableToo) {
    for (const char* vuota : {"", "   ", " "}) {
        // A new list each time round, because all three blanks end up as the same key and a second
        // AddFromDB on one list would repeat it.
        Mastri m;
        std::string linea = vuota;
        auto conto = m.AddFromDB("4110", linea, "clienti", "A", 1);
        EXPECT_EQ(linea, "  ");
        EXPECT_EQ(conto->Linea, "  ");
        // The key is the code followed by the line, so a blank line has to be exactly two blanks
        // for the account to be found.
        EXPECT_EQ(m.Item("4110  "), conto);
    }
    std::string linea;
    mastri.Add("4110", linea, "clienti", "A", 100);
    EXPECT_EQ(linea, "  ");
    EXPECT_EQ(tabella(), "01|5|4110|  |clienti|A|100");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
}

TEST_F(MastriTest, AddOfAListedKeyRaisesBeforeTheTableIsTouched) {
    std::string linea = "01";
    mastri.Add("4110", linea, "clienti", "A", 100);
    expectError(errnum::KeyAlreadyAssociated, [&] { mastri.Add("4110", linea, "altro", "B", 7); });
    EXPECT_EQ(mastri.Count(), 1);
    // The row still says clienti, A and 100. Add edits a row it finds stored, so without the
    // earlier check on the list the refused call would have overwritten it.
    EXPECT_EQ(tabella(), "01|5|4110|01|clienti|A|100");
}

TEST_F(MastriTest, AddOfAStoredButUnlistedAccountEditsItsRow) {
    // The row is stored but never listed, so no key is repeated and Add goes on to edit it instead
    // of inserting a second one.
    sql("INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('01', 5, '4110', '01', 'vecchio', 'Z', 1)");
    std::string linea = "01";
    mastri.Add("4110", linea, "nuovo", "A", 50);
    EXPECT_EQ(tabella(), "01|5|4110|01|nuovo|A|50");
    EXPECT_EQ(mastri.Item("411001")->Descrizione, "nuovo");
}

TEST_F(MastriTest, RemovingPositionOneUntilEmptyLeavesOtherRowsAlone) {
    // Each of these two rows differs from a listed account only in the company or only in the
    // event, so a delete that left out either condition would take one of them.
    sql("INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('02', 5, '4110', '01', 'altra azienda', "
        "'A', 1)");
    sql("INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('01', 6, '4110', '01', 'altro evento', 'A', "
        "1)");
    for (const char* codice : {"4110", "4120"}) {
        std::string linea = "01";
        mastri.Add(codice, linea, "d", "A", 1);
    }
    while (mastri.Count() > 0)
        mastri.Remove(1);
    EXPECT_EQ(tabella(), "02|5|4110|01|altra azienda|A|1;01|6|4110|01|altro evento|A|1");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
    EXPECT_FALSE(mastri.lastError());
}

TEST_F(MastriTest, AnUnknownKeyRaisesOnItemAndDeletesNothingOnRemove) {
    std::string linea = "01";
    mastri.Add("4110", linea, "d", "A", 1);
    expectError(errnum::InvalidProcedureCall, [&] { mastri.Item("9999"); });
    expectError(errnum::InvalidProcedureCall, [&] { mastri.Item(2); });
    // Item raises for a key that is not listed, but Remove returns normally, so a caller has to
    // look at lastError.
    mastri.Remove("9999");
    EXPECT_EQ(conta("MastriPerAzienda/Manifestazione"), 1);
    EXPECT_EQ(mastri.Count(), 1);
    ASSERT_TRUE(mastri.lastError());  // nothing was removed: told, not raised
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
}

// Sostituisci does what Remove(1) until empty and one Add per account do:
// the listed rows go, other companies' and events' rows stay, a stored but
// unlisted account is edited, and a repeated key raises 457.
TEST_F(MastriTest, SostituisciRewritesTheListedAccountsAsRemoveAndAddWould) {
    sql("INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('02', 5, '4110', '01', 'altra azienda', "
        "'A', 1), "
        "('01', 6, '4110', '01', 'altro evento', 'A', 1), ('01', 5, '4200', '  ', 'non in lista', 'Z', 3)");
    std::string linea = "01";
    mastri.Add("4110", linea, "vecchio", "A", 100);
    // Account a leaves its line unset, which is stored as two blanks, so it meets the unlisted row
    // of 4200 inserted above and edits it. Account b has no such row and is inserted, with an
    // empty series and starting number 0.
    mastro a, b;
    a.codice = "4200";
    a.Descrizione = "riscritto";
    a.serie = "B";
    a.NumeroPartenza = 7;
    b.codice = "4300";
    b.Linea = "02";
    b.Descrizione = "nuovo";
    mastri.Sostituisci({a, b});
    // The listed 4110 of company 01 is gone, although it is not among the accounts passed: the
    // call replaces the list and does not merge into it.
    EXPECT_EQ(tabella(), "01|5|4200|  |riscritto|B|7;01|5|4300|02|nuovo||0;02|5|4110|01|altra azienda|A|1;"
                         "01|6|4110|01|altro evento|A|1");
    EXPECT_EQ(mastri.Count(), 2);
    EXPECT_EQ(mastri.Item("4200  ")->Descrizione, "riscritto");
    EXPECT_EQ(core::G().DatabaseCorrente, nullptr);
    expectError(errnum::KeyAlreadyAssociated, [&] { mastri.Sostituisci({a, a}); });
}

}  // namespace
}  // namespace kaldu::model::test
