// Table record sets: Seek and NoMatch in index order, moves, the edit cycle,
// counters, and the refusals Jet makes on assignment and Update.
#include "StorageFixture.h"
#include "storage/Transaction.h"

namespace kaldu::storage::test {

namespace {

// Five rows whose rowid order and key order differ, so a test can tell which one a record set
// follows. "a1" and "A1" are equal under NOCASE, which leaves Linea to order them: a1/L1 comes
// before A1/L3. The expected strings below rest on these rows, spelling included.
class StorageLinee : public StorageTest {
protected:
    void SetUp() override {
        // The base SetUp must come first: it creates the file and opens the `db` that the inserts
        // run on.
        StorageTest::SetUp();
        // Inserted out of key order: the record set must sort them.
        for (auto [a, l] : {std::pair{"A2", "L2"}, {"A1", "L3"}, {"A4", "L9"}, {"A2", "L1"}, {"a1", "L1"}})
            db->execute("INSERT INTO LineeAzienda (Azienda, Linea) VALUES (?, ?)", {a, l});
    }

    // Names the current row, or the end it stands on. The ends are tested before the fields
    // because field() raises NoCurrentRecord where there is no row; on an empty table, where both
    // ends hold, the answer is "EOF".
    static std::string at(TableRecordset& rs) {
        if (rs.eof())
            return "EOF";
        if (rs.bof())
            return "BOF";
        return rs.field("Azienda").toText() + "/" + rs.field("linea").toText();
    }

    // Starts from moveFirst, so the earlier position does not matter, and leaves the record set at
    // EOF. Each row adds a trailing blank, which the expected strings carry too.
    static std::string walk(TableRecordset& rs) {
        std::string s;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            s += at(rs) + " ";
        return s;
    }
};

}  // namespace

TEST_F(StorageLinee, RowsInIndexOrderOrRowidOrder) {
    auto rs = db->openTable("lineeazienda");
    EXPECT_EQ(rs.tableName(), "LineeAzienda");
    // With no index set the rows come as they were inserted, the two A2 rows apart.
    EXPECT_EQ(walk(rs), "A2/L2 A1/L3 A4/L9 A2/L1 a1/L1 ");
    // The index is asked for by its logical name, without the "LineeAzienda_" prefix and in
    // another case; index() then gives back the spelling of the schema.
    rs.setIndex("Primarykey");
    EXPECT_EQ(rs.index(), "PrimaryKey");
    EXPECT_EQ(at(rs), "a1/L1");  // setIndex moves to the first row
    EXPECT_EQ(walk(rs), "a1/L1 A1/L3 A2/L1 A2/L2 A4/L9 ");
    EXPECT_EQ(rs.recordCount(), 5);
}

TEST_F(StorageLinee, SeekOnFullAndLeadingKeys) {
    struct Case {
        const char* op;
        std::vector<Value> keys;
        const char* expected;  // row, or "EOF"/"BOF" with NoMatch
    };
    // A key list shorter than the index compares only the columns given. So "<=" with A2 takes
    // both A2 rows as equal and stops on the last, A2/L2, while "=" stops on the first, A2/L1, and
    // ">" with A1 passes both A1 rows. An empty Linea sorts before the others, so ">=" with A1 and
    // "" lands on a1/L1.
    const Case cases[] = {
        {"=", {"A2"}, "A2/L1"},        {"=", {"a2", "l2"}, "A2/L2"}, {"=", {"A3"}, "EOF"},
        {"=", {"A2", "L7"}, "EOF"},    {">=", {"A3"}, "A4/L9"},      {">=", {"A1", ""}, "a1/L1"},
        {">=", {"A2", "L2"}, "A2/L2"}, {">", {"A1"}, "A2/L1"},       {">", {"A2", "L1"}, "A2/L2"},
        {">", {"A4"}, "EOF"},          {"<=", {"A2"}, "A2/L2"},      {"<=", {"A3", "X"}, "A2/L2"},
        {"<=", {"A0"}, "BOF"},         {"<", {"A2"}, "A1/L3"},       {"<", {"A2", "L2"}, "A2/L1"},
        {"<", {"a1", "L1"}, "BOF"},
    };
    auto rs = db->openTable("LineeAzienda");
    rs.setIndex("PrimaryKey");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.keys[0].toText());
        rs.seek(c.op, c.keys);
        const std::string expected = c.expected;
        // A failed seek also moves: the "=" and ">" misses end at EOF, the "<" and "<=" misses at
        // BOF.
        EXPECT_EQ(rs.noMatch(), expected == "EOF" || expected == "BOF");
        EXPECT_EQ(at(rs), expected);
    }
}

TEST_F(StorageLinee, SeekThenWalkTheOwnersRows) {
    auto rs = db->openTable("LineeAzienda");
    rs.setIndex("PrimaryKey");
    std::string lines;
    // The usual way to read one owner's rows: the empty second key starts before L1, and the loop
    // stops when Azienda changes, here on reaching A4/L9.
    rs.seek(">=", {"A2", ""});
    while (!rs.eof() && rs.field("Azienda").toText() == "A2") {
        lines += rs.field("Linea").toText();
        rs.moveNext();
    }
    EXPECT_EQ(lines, "L1L2");
    rs.seek(">=", {"A3", ""});
    // ">=" counts as matched on whatever row follows the key, so NoMatch alone does not say that
    // A3 has rows; the caller has to compare the owner itself.
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(at(rs), "A4/L9");  // a later owner: the caller's loop ends at once
}

TEST_F(StorageLinee, SeekRefusals) {
    auto rs = db->openTable("LineeAzienda");
    expectError(errnum::NoCurrentIndex, [&] { rs.seek("=", {"A1"}); });
    // "Codice" is an index of Manifestazioni: the name is looked up among the indexes of the
    // record set's own table only.
    expectError(errnum::IndexNotFound, [&] { rs.setIndex("Codice"); });
    rs.setIndex("PRIMARYKEY");
    expectError(errnum::InvalidArgument, [&] { rs.seek("==", {"A1"}); });
    // Three values for an index of two columns are refused rather than cut to fit.
    expectError(errnum::InvalidArgument, [&] { rs.seek("=", {"A1", "L1", "x"}); });
}

TEST_F(StorageLinee, MovesAndTheirEnds) {
    auto rs = db->openTable("LineeAzienda");
    rs.setIndex("PrimaryKey");
    rs.moveLast();
    EXPECT_EQ(at(rs), "A4/L9");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    expectError(errnum::NoCurrentRecord, [&] { rs.field("Linea"); });
    // Stepping onto EOF is allowed once; a further step the same way raises. The step back from
    // there is valid and returns to the last row. BOF mirrors this below.
    expectError(errnum::NoCurrentRecord, [&] { rs.moveNext(); });
    rs.movePrevious();  // from EOF back to the last row
    EXPECT_EQ(at(rs), "A4/L9");
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.eof());
    expectError(errnum::NoCurrentRecord, [&] { rs.movePrevious(); });
    rs.moveNext();
    EXPECT_EQ(at(rs), "a1/L1");

    std::string backwards;
    // The backward loop tests bof(), as a step before the first row does not set eof().
    for (rs.moveLast(); !rs.bof(); rs.movePrevious())
        backwards += at(rs) + " ";
    EXPECT_EQ(backwards, "A4/L9 A2/L2 A2/L1 A1/L3 a1/L1 ");
}

// With no rows both ends hold at once, so a loop on either one does not run, and moves, Edit and
// Delete find no record to work on.
TEST_F(StorageTest, EmptyTableIsAtBothEnds) {
    auto rs = db->openTable("Aziende");
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    expectError(errnum::NoCurrentRecord, [&] { rs.moveNext(); });
    expectError(errnum::NoCurrentRecord, [&] { rs.edit(); });
    expectError(errnum::NoCurrentRecord, [&] { rs.del(); });
}

TEST_F(StorageTest, DuplicateAndNullKeysInAPlainIndexAreAllVisited) {
    // The counter numbers these rows 1 to 6 in this order, and the two Null rows below get 7 and
    // 8. It is what tells equal codes apart in the strings below.
    for (const char* codice : {"B", "a", "A", "b", "A", "c"})
        db->execute("INSERT INTO Manifestazioni (Codice) VALUES (?)", {codice});
    db->execute("INSERT INTO Manifestazioni (Codice) VALUES (NULL), (NULL)");
    auto rs = db->openTable("Manifestazioni");
    rs.setIndex("codice");
    std::string forward, backward;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        forward += rs.field("Codice").textOr("N") + rs.field("Manifestazione").toText() + " ";
    // Each row is put in front of the text, so a backward walk that visits the same rows gives the
    // same string as the forward one. A walk that compared only Codice could skip or repeat rows
    // among equal codes.
    for (rs.moveLast(); !rs.bof(); rs.movePrevious())
        backward = rs.field("Codice").textOr("N") + rs.field("Manifestazione").toText() + " " + backward;
    EXPECT_EQ(forward, "N7 N8 a2 A3 A5 B1 b4 c6 ");  // Null keys first
    EXPECT_EQ(backward, forward);
    // B1 and b4 are equal under NOCASE, and "=" takes the first in index order, number 1. The "<="
    // below takes the last of a2, A3 and A5, number 5.
    rs.seek("=", {"b"});
    EXPECT_EQ(rs.field("Manifestazione").toInt(), 1);
    rs.seek("<=", {"A"});
    EXPECT_EQ(rs.field("Manifestazione").toInt(), 5);
}

// Neither table has an index named "<table>_PrimaryKey" in the schema. "PrimaryKey" must therefore
// resolve to the key declared in the table, and for Manifestazioni to the counter column itself.
TEST_F(StorageTest, DeclaredPrimaryKeyAndCounterServeAsPrimaryKey) {
    db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES "
                "(3, 'A', 2), (3, 'A', 1), (1, 'B', 9)");
    auto rs = db->openTable("TestateOrdiniFiera");
    rs.setIndex("PrimaryKey");
    rs.seek("=", {"3", "a", 2});  // text key for a numeric column, case of the series
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field("Numero").toInt(), 2);
    // The row before (3, A, 2) in key order is (3, A, 1). It was inserted later, so in rowid order
    // there would be no row before this one.
    rs.movePrevious();
    EXPECT_EQ(rs.field("Numero").toInt(), 1);

    db->execute("INSERT INTO Manifestazioni (Descrizione) VALUES ('x'), ('y')");
    auto m = db->openTable("Manifestazioni");
    m.setIndex("PrimaryKey");
    m.seek("=", {2});
    EXPECT_EQ(m.field("Descrizione").toText(), "y");
}

TEST_F(StorageTest, TableNamesWithSlashAndFieldsWithBlanks) {
    auto rs = db->openTable("MastriPerAzienda/Manifestazione");
    rs.setIndex("PrimaryKey");
    rs.addNew();
    rs.setField("Manifestazione", 5);
    rs.setField("Azienda", "01");
    rs.setField("Mastro", "M1");
    rs.setField("Linea", "L");
    rs.update();
    // The row was saved as "M1" and "L"; the seek finds it in lower case because these columns are
    // NOCASE.
    rs.seek("=", {5, "01", "m1", "l"});
    EXPECT_FALSE(rs.noMatch());

    auto az = db->openTable("Aziende");
    az.addNew();
    az.setField("Azienda", "01");
    az.setField("tipologia azienda", "Ingrosso");
    az.update();
    // A saved new row does not become the current one, so the test moves to it before reading.
    az.moveFirst();
    EXPECT_EQ(az.field("Tipologia Azienda").toText(), "Ingrosso");
}

TEST_F(StorageTest, AddNewShowsDefaultsAndTheReservedCounter) {
    auto az = db->openTable("Aziende");
    az.addNew();
    // The pending row can be read before Update: columns with a DEFAULT show it, the others are
    // Null.
    EXPECT_EQ(az.field("Tipologia").toInt(), 1);
    EXPECT_EQ(az.field("Attiva").toInt(), 0);
    EXPECT_TRUE(az.field("RagioneSociale").isNull());

    auto rs = db->openTable("Manifestazioni");
    rs.addNew();
    // The counter is known as soon as addNew returns, so a caller can use the number before the
    // row is saved; the saved row must then carry the same one.
    const auto first = rs.field("Manifestazione").toInt();
    EXPECT_EQ(first, 1);
    rs.setField("Descrizione", "Fiera");
    rs.update();
    // The way to reach the row just added, since Update leaves the position alone.
    rs.moveToBookmark(rs.lastModified());
    EXPECT_EQ(rs.field("Manifestazione").toInt(), first);
    EXPECT_EQ(rs.field("Descrizione").toText(), "Fiera");

    // AUTOINCREMENT: a number once given is not given again.
    rs.del();
    // The table is empty at this point, so a number taken from the highest row present would be 1
    // again.
    rs.addNew();
    EXPECT_EQ(rs.field("Manifestazione").toInt(), 2);
    rs.update();
    EXPECT_EQ(db->openQuery("SELECT max(Manifestazione) FROM Manifestazioni").field(0).toInt(), 2);
}

TEST_F(StorageTest, EditCycle) {
    auto rs = db->openTable("Aziende");
    rs.setIndex("PrimaryKey");
    for (const char* code : {"10", "20", "30"}) {
        rs.addNew();
        rs.setField("Azienda", code);
        rs.setField("RagioneSociale", std::string("Ditta ") + code);
        rs.update();
    }
    // After Update of a new row the current record stays where it was.
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    EXPECT_EQ(rs.field("Azienda").toText(), "10");

    rs.edit();
    rs.setField("RagioneSociale", "Nuova");
    EXPECT_EQ(rs.field("RagioneSociale").toText(), "Nuova");  // the edit buffer
    rs.cancelUpdate();
    EXPECT_EQ(rs.field("RagioneSociale").toText(), "Ditta 10");

    rs.edit();
    rs.setField("Azienda", "25");  // the key changes: the row moves in key order
    rs.update();
    EXPECT_EQ(rs.field("Azienda").toText(), "25");
    rs.moveNext();
    // With "10" renamed to "25" the order is 20, 25, 30. The record set follows its row to the new
    // place, so the next one is 30, not 20.
    EXPECT_EQ(rs.field("Azienda").toText(), "30");

    rs.seek("=", {"20"});
    rs.del();
    // A deleted row leaves no current record, but its place in the order is kept: the next move
    // goes from where 20 stood to 25.
    expectError(errnum::NoCurrentRecord, [&] { rs.field("Azienda"); });
    expectError(errnum::NoCurrentRecord, [&] { rs.edit(); });
    rs.moveNext();
    EXPECT_EQ(rs.field("Azienda").toText(), "25");
    EXPECT_EQ(rs.recordCount(), 2);

    // A move drops a pending edit.
    rs.edit();
    rs.setField("RagioneSociale", "Persa");
    rs.moveFirst();
    EXPECT_EQ(rs.editMode(), TableRecordset::EditMode::None);
    // This is the row first saved as "10". Only its key was ever updated: "Nuova" was cancelled
    // and "Persa" dropped by the move.
    EXPECT_EQ(rs.field("RagioneSociale").toText(), "Ditta 10");
}

TEST_F(StorageTest, UpdateWithoutAddNewOrEdit) {
    auto rs = db->openTable("Aziende");
    expectError(errnum::UpdateWithoutAddNew, [&] { rs.update(); });
    expectError(errnum::UpdateWithoutAddNew, [&] { rs.cancelUpdate(); });
    expectError(errnum::UpdateWithoutAddNew, [&] { rs.setField("Azienda", "x"); });
}

TEST_F(StorageTest, DuplicateKeyKeepsThePendingRowForAnotherTry) {
    db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'A', 7)");
    auto rs = db->openTable("TestateOrdiniFiera");
    rs.setIndex("Primarykey");
    rs.addNew();
    rs.setField("Manifestazione", 1);
    rs.setField("Serie", "a");  // equal under NOCASE
    rs.setField("Numero", 7);
    rs.setField("Note", "nuovo");
    expectError(errnum::DuplicateKey, [&] { rs.update(); });
    // A refused Update keeps the Add mode and the fields, so a caller whose number was taken can
    // set another one and call update() again.
    EXPECT_EQ(rs.editMode(), TableRecordset::EditMode::Add);
    rs.setField("Numero", 8);  // a new number, the other fields kept
    rs.update();
    rs.seek("=", {1, "A", 8});
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field("Note").toText(), "nuovo");
}

TEST_F(StorageTest, RefusalsOnAssignment) {
    struct Case {
        const char* field;
        Value value;
        int error;  // 0: accepted
        Value stored;
    };
    // Sizes count characters, not bytes: the two-letter text in four bytes fits TEXT(2). What is
    // stored takes the type of the column: 12 in a text column becomes "12", " 12 " in a numeric
    // one becomes 12, and 2.5 becomes 2. Null is accepted in Note, while empty text is no number.
    const Case cases[] = {
        {"Note", std::string(60, 'x'), 0, std::string(60, 'x')},
        {"Note", std::string(61, 'x'), errnum::TextTooLong, {}},
        {"Serie", "\xc3\xa8\xc3\xa8", 0, "\xc3\xa8\xc3\xa8"},  // two characters, four bytes
        {"Serie", "abc", errnum::TextTooLong, {}},
        {"Serie", 12, 0, "12"},  // numbers are fine in text columns
        {"Numero", "abc", errnum::DataTypeConversion, {}},
        {"Numero", "", errnum::DataTypeConversion, {}},
        {"Numero", " 12 ", 0, 12},
        {"Numero", 2.5, 0, 2},
        {"Qta", "1.5", 0, 1.5},
        {"Qta", "x1", errnum::DataTypeConversion, {}},
        {"Prezzo", "abc", errnum::DataTypeConversion, {}},
        {"Prezzo", 3, 0, 3},
        {"Note", Value(), 0, Value()},
        {"Nessuno", 1, errnum::NoSuchField, {}},
    };
    auto rs = db->openTable("TestateOrdiniFiera");
    rs.addNew();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        if (c.error) {
            expectError(c.error, [&] { rs.setField(c.field, c.value); });
            continue;
        }
        rs.setField(c.field, c.value);
        EXPECT_EQ(rs.field(c.field), c.stored);
        // Checked apart because Value's equality ignores the difference between whole and floating
        // numbers: 2 and 2.0 compare equal.
        EXPECT_EQ(rs.field(c.field).type(), c.stored.type());
    }
    // The allocation-free text path checks sizes too.
    const int note = rs.fieldIndex("NOTE");
    // The view points into a temporary string, which lives until the end of the setField call.
    expectError(errnum::TextTooLong, [&] { rs.setField(note, std::string_view(std::string(61, 'y'))); });

    auto az = db->openTable("Aziende");
    az.addNew();
    az.setField("Attiva", true);
    EXPECT_EQ(az.field("Attiva").toInt(), 1);
    az.setField("Attiva", -1);
    EXPECT_EQ(az.field("Attiva").toInt(), 1);                  // yes/no columns hold 0/1
    // A required column left Null is refused at Update, not at addNew, which gives the caller time
    // to fill it.
    expectError(errnum::FieldRequired, [&] { az.update(); });  // Azienda is required
}

TEST_F(StorageTest, OpenTableRefusals) {
    expectError(errnum::NoSuchTable, [&] { db->openTable("Nessuna"); });
    auto rs = db->openTable("Aziende");
    expectError(errnum::NoSuchField, [&] { rs.fieldIndex("Nessuno"); });
    expectError(errnum::NoSuchField, [&] { rs.field(99); });
    db->close();
    // The record set object outlives the closed database, but using it raises an error.
    expectError(errnum::ObjectInvalid, [&] { rs.moveFirst(); });
}

TEST_F(StorageTest, UpdatesInsideARolledBackTransactionAreUndone) {
    {
        // The block ends without commit(), and leaving it rolls back. `rs` is declared after `tx`,
        // so it is destroyed before the rollback runs.
        Transaction tx(*db);
        auto rs = db->openTable("Aziende");
        rs.addNew();
        rs.setField("Azienda", "01");
        rs.update();
    }
    EXPECT_EQ(db->openTable("Aziende").recordCount(), 0);
}

}  // namespace kaldu::storage::test

namespace kaldu::storage::test {

// The first row is looked up when first read; rows added before then do
// not move the record set from the row it stood on when opened.
TEST_F(StorageTest, PositionBeforeTheFirstRead) {
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('20')");
    auto rs = db->openTable("Aziende");
    rs.setIndex("PrimaryKey");
    for (const char* code : {"10", "15"}) {
        rs.addNew();
        rs.setField("Azienda", code);
        rs.update();
    }
    // 10 and 15 now sort ahead of 20, yet the first read still gives 20, the first row at opening;
    // stepping back then finds 15, its new neighbour.
    EXPECT_EQ(rs.field("Azienda").toText(), "20");
    rs.movePrevious();
    EXPECT_EQ(rs.field("Azienda").toText(), "15");

    // A record set opened afterwards starts from the rows as they are now.
    auto again = db->openTable("Aziende");
    again.setIndex("PrimaryKey");
    EXPECT_FALSE(again.eof());
    EXPECT_EQ(again.field("Azienda").toText(), "10");
}

// Inside a transaction the next counter is kept, not looked up per row; any
// other change of the connection makes it be looked up again.
TEST_F(StorageTest, CountersReservedInsideATransaction) {
    Transaction tr(*db);
    auto rs = db->openTable("Manifestazioni");
    auto second = db->openTable("Manifestazioni");
    auto add = [](TableRecordset& r) {
        r.addNew();
        const auto n = r.field("Manifestazione").toInt();
        r.update();
        return n;
    };
    EXPECT_EQ(add(rs), 1);
    EXPECT_EQ(add(rs), 2);
    // The two record sets share one sequence: a number kept separately by `second` would be 1
    // again.
    EXPECT_EQ(add(second), 3);
    EXPECT_EQ(add(rs), 4);
    db->execute("INSERT INTO Manifestazioni (Manifestazione) VALUES (10)");
    // The row written by SQL took 10, so a kept 5 would be out of date; the number is looked up
    // again and gives 11. A counter assigned by hand, 20 below, moves the sequence in the same
    // way.
    EXPECT_EQ(add(rs), 11);
    rs.addNew();
    rs.setField("Manifestazione", 20);
    rs.update();
    EXPECT_EQ(add(rs), 21);
    rs.addNew();
    rs.setField("Manifestazione", 21);
    expectError(errnum::DuplicateKey, [&] { rs.update(); });
    rs.cancelUpdate();
    // The refused 21 uses up no number: the last row saved is still 21, so 22 follows.
    EXPECT_EQ(add(rs), 22);
    tr.commit();
    EXPECT_EQ(add(rs), 23);  // outside a transaction: looked up
    // The numbers are 1 to 4, 10, 11, 20, 21, 22 and 23: ten rows, none alike.
    EXPECT_EQ(db->openQuery("SELECT count(DISTINCT Manifestazione) FROM Manifestazioni").field(0).toInt(),
              10);
}

}  // namespace kaldu::storage::test
