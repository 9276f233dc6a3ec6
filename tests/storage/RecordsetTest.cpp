// SQL record sets: forward-only reading and the materialised mode.
#include "StorageFixture.h"

namespace kaldu::storage::test {

namespace {

// Runs SQL queries over three known rows and checks how a record set moves through them. The
// fixture fills Aziende anew for each test; row 02 has a NULL RagioneSociale, so null reading can
// be checked. Two tests walk one result by forward steps or in both directions, one takes an empty
// result, and the last changes a table through a second connection between queries.
class StorageQuery : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES "
                    "('01', 'Uno'), ('02', NULL), ('03', 'Tre')");
    }
};

}  // namespace

TEST_F(StorageQuery, ForwardOnly) {
    auto rs = db->openQuery("SELECT Azienda AS Codice, RagioneSociale FROM Aziende "
                            "WHERE Azienda >= ? ORDER BY Azienda",
                            {"02"});
    ASSERT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.fieldName(0), "Codice");
    const int ragione = rs.fieldIndex("ragionesociale");
    EXPECT_FALSE(rs.eof());
    // Names match whatever their case, and an aliased column answers to its alias.
    EXPECT_EQ(rs.field("CODICE").toText(), "02");
    EXPECT_TRUE(rs.field(ragione).isNull());
    rs.moveNext();
    EXPECT_EQ(rs.field(ragione).toText(), "Tre");
    // Asked on the second of two rows, so this does not tell a full total from a count of rows
    // reached.
    EXPECT_EQ(rs.recordCount(), 2);
    expectError(errnum::OperationNotSupported, [&] { rs.moveFirst(); });
    // Stepping off the last row is allowed and sets eof; only a further step, or reading a field
    // there, raises NoCurrentRecord.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    expectError(errnum::NoCurrentRecord, [&] { rs.field(0); });
    expectError(errnum::NoCurrentRecord, [&] { rs.moveNext(); });
    expectError(errnum::NoSuchField, [&] { rs.fieldIndex("Nessuno"); });
}

TEST_F(StorageQuery, EmptyResult) {
    auto rs = db->openQuery("SELECT * FROM Aziende WHERE Azienda = ?", {"99"});
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recordCount(), 0);
}

TEST_F(StorageQuery, Materialised) {
    auto rs =
        db->openQuery("SELECT Azienda FROM Aziende ORDER BY Azienda", {}, QueryOptions{.materialise = true});
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveLast();
    EXPECT_EQ(rs.field(0).toText(), "03");
    rs.movePrevious();
    EXPECT_EQ(rs.field(0).toText(), "02");
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    // From before the first row, one step forward lands on 01, not on 02.
    rs.moveNext();
    EXPECT_EQ(rs.field(0).toText(), "01");
}

}  // namespace kaldu::storage::test

namespace kaldu::storage::test {

// A work table that another connection dropped and made anew with other
// columns: a query on it gives the new columns, rows or none.
TEST_F(StorageQuery, ATableRebuiltElsewhereShowsItsNewColumns) {
    db->execute("CREATE TABLE Lavoro AS SELECT Azienda, RagioneSociale FROM Aziende");
    // This connection has now seen two columns, a shape the rebuild below makes stale.
    EXPECT_EQ(db->openQuery("SELECT * FROM Lavoro").fieldCount(), 2);
    for (bool materialise : {false, true}) {
        auto altra = Database::open(file);
        altra->execute("DROP TABLE Lavoro");
        altra->execute(materialise ? "CREATE TABLE Lavoro AS SELECT Azienda FROM Aziende WHERE 0"
                                   : "CREATE TABLE Lavoro AS SELECT Azienda FROM Aziende");
        {
            auto rs = db->openQuery("SELECT * FROM Lavoro", {}, QueryOptions{.materialise = materialise});
            ASSERT_EQ(rs.fieldCount(), 1);
            EXPECT_EQ(rs.fieldName(0), "Azienda");
            // WHERE 0 makes the table empty in the materialised pass, so eof equals the flag.
            EXPECT_EQ(rs.eof(), materialise);
            if (!materialise) {
                EXPECT_EQ(rs.field(0).toText(), "01");
            }
        }
        // rs has gone out of scope by now; the forward-only one still had rows unread.
        altra->execute("DROP TABLE Lavoro");
        altra->execute("CREATE TABLE Lavoro AS SELECT Azienda, RagioneSociale FROM Aziende");
        EXPECT_EQ(db->openQuery("SELECT * FROM Lavoro").fieldCount(), 2);
    }
}

}  // namespace kaldu::storage::test
