// Execute with bound parameters, transactions, attached files, the saved
// query catalogue, properties, and column rules for statements.
#include "StorageFixture.h"
#include "data/Schemas.h"
#include "storage/DatabaseCopy.h"
#include "storage/Transaction.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/RecordingReplacementSteps.h"

#include <fstream>
#include <random>

namespace kaldu::storage::test {

namespace {

// Exercises a Database through its public calls on real files: statements and their bound values,
// the creation and replacement of files, column rules, transactions, attached files, saved queries
// and properties. Most tests start from the fixture's open db and check both the error number and
// what is left in the tables, since a refused write must leave nothing behind. Tests about
// leftovers of dead processes use real child processes. The count() helper splices its text into
// the SQL, so callers may add a WHERE clause after the table name.
std::int64_t count(Database& db, const std::string& table) {
    return db.openQuery("SELECT count(*) FROM " + table).field(0).toInt();
}

}  // namespace

TEST_F(StorageTest, ExecuteBindsValuesAndCountsRows) {
    // Spliced into the SQL, this text would end the literal and start a second statement; bound,
    // it must come back unchanged from the query below.
    const std::string hostile = "x'); DROP TABLE Aziende; --";
    EXPECT_EQ(db->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES (?, ?)", {"01", hostile}), 1);
    db->execute("INSERT INTO Aziende (Azienda) VALUES (?1), (?2)", {"02", "03"});
    EXPECT_EQ(db->recordsAffected(), 2);
    // Values are bound by position even with a named parameter: :t is the first and takes 2, the ?
    // after it takes '01'. Rows 02 and 03 change.
    EXPECT_EQ(db->execute("UPDATE Aziende SET Tipologia = :t WHERE Azienda <> ?", {2, "01"}), 2);
    // A statement that writes no rows gives 0, not the 2 left by the update before it.
    EXPECT_EQ(db->execute("CREATE TABLE Nuova (a)"), 0);
    EXPECT_EQ(db->openQuery("SELECT RagioneSociale FROM Aziende WHERE Azienda = '01'").field(0).toText(),
              hostile);
    // A placeholder without a value is an error; it is not quietly taken as NULL, which would make
    // the DELETE match nothing.
    expectError(errnum::TooFewParameters, [&] { db->execute("DELETE FROM Aziende WHERE Azienda = ?"); });
    // One call takes one statement: a second one in the text is refused rather than ignored.
    expectError(errnum::SqlError, [&] { db->execute("DELETE FROM Aziende; DELETE FROM Linee"); });
}

// A new name lasts only once the folder is on disk: making a database and
// replacing one both flush the folder after the name is in place and before
// returning, so that what the caller commits next never outlives the file
// in a power cut.
TEST_F(StorageTest, ADatabasePutInPlaceHasItsFolderFlushedAfterItsName) {
    using Step = platform::ReplacementSteps::Step;
    using Entry = kaldu::test::RecordingReplacementSteps::Entry;
    // This row tells the copy from the empty database that createEmpty puts at the target first;
    // the last count, 1 instead of 0, proves that the replacement took place.
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
    db->close();
    const auto nuovo = dir / ".copia.mdb.nuovo";
    const auto target = dir / "copia.mdb";
    kaldu::test::RecordingReplacementSteps steps;
    platform::ScopedReplacementSteps recording(steps);
    // While the folder is flushed, the name it must keep is already there.
    steps.during = [&](Step s, const std::filesystem::path&) {
        if (s == Step::FolderSynced) {
            EXPECT_TRUE(std::filesystem::exists(target));
        }
    };
    Database::createEmpty(target, ExampleSchema);
    EXPECT_EQ(steps.steps, (std::vector<Entry>{{Step::Renamed, target}, {Step::FolderSynced, dir.path()}}));

    copyDatabase(file, nuovo);
    // Clears the steps of the creation and of the copy, so that the next comparison sees those of
    // the replacement alone.
    steps.steps.clear();
    replaceDatabaseFile(nuovo, target);
    EXPECT_EQ(steps.steps, (std::vector<Entry>{{Step::Renamed, target}, {Step::FolderSynced, dir.path()}}));
    EXPECT_FALSE(std::filesystem::exists(nuovo));
    EXPECT_EQ(count(*Database::open(target), "Aziende"), 1);
}

// A creation killed before its link leaves its private file and journal
// under the name of its process. The next creation of the name removes
// those of a process that is gone, and nothing a live creation still owns.
TEST_F(StorageTest, ACreationRemovesWhatAKilledCreationLeft) {
    namespace fs = std::filesystem;
    // finishChild also reaps the child. A process that has ended but was not waited for still
    // holds its pid and could pass for a live one.
    auto gone = kaldu::test::startChild([](int, int) { return 0; });
    std::vector<std::string> lines;
    kaldu::test::finishChild(gone, lines);
    // Blocks on the go pipe, so its pid stays in use while createEmpty below decides what to
    // remove.
    auto alive = kaldu::test::startChild([](int, int goFd) {
        kaldu::test::waitForGo(goFd);
        return 0;
    });
    const std::string dead = std::to_string(gone.pid), live = std::to_string(alive.pid);
    const std::vector<std::string> leftovers = {"copia.mdb.new-" + dead,
                                                "copia.mdb.new-" + dead + "-journal"};
    // Near misses the removal must spare: a live pid, another database's name, an extra suffix,
    // and an id that is not just the number.
    const std::vector<std::string> kept = {
        "copia.mdb.new-" + live,          "copia.mdb.new-" + live + "-journal",  // a creation still at work
        "altra.mdb.new-" + dead,                                                 // another name's
        "copia.mdb.new-" + dead + ".bak", "copia.mdb.new-x" + dead,
    };
    for (const auto& name : leftovers)
        std::ofstream(dir / name) << "half a database";
    for (const auto& name : kept)
        std::ofstream(dir / name) << "someone's";

    Database::createEmpty(dir / "copia.mdb", ExampleSchema);

    // Released only after the creation: had this child ended earlier, its files would rightly
    // count as leftovers too.
    alive.go();
    kaldu::test::finishChild(alive, lines);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(count(*Database::open(dir / "copia.mdb"), "Aziende"), 0);
}

// The same with real kills: a creation killed at random moments, then the
// next creation of the name, which leaves nothing of the killed one behind.
TEST(StorageCreation, AKilledCreationLeavesNothingAfterTheNext) {
    namespace fs = std::filesystem;
    // The children here create databases, so this test does without the fixture's open connection,
    // whose SQLite lock state they would inherit.
    TempDir dir;
    const auto file = dir / "vorsep.mdb";
    const char* schema = data::schemaSql("vorsep");
    ASSERT_NE(schema, nullptr);
    // A fixed seed repeats the same pauses in each run, though where a kill lands still depends on
    // the machine's speed.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pause(0, 15000);
    const auto leftovers = [&] {
        int n = 0;
        // rfind with position 0 is a prefix test; it counts the private files and their journals,
        // whatever pid they carry.
        for (const auto& e : fs::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("vorsep.mdb.new-", 0) == 0;
        return n;
    };
    int left = 0;
    for (int round = 0; round < 20; ++round) {
        fs::remove(file);
        auto child = kaldu::test::startChild([&](int reportFd, int) {
            // Reported just before the creation, so that the pause is measured from there and not
            // from the fork.
            kaldu::test::report(reportFd, "creating");
            Database::createEmpty(file, schema);
            return 0;
        });
        kaldu::test::killAfterFirstReport(child, std::chrono::microseconds(pause(random)));
        // Counts the rounds in which the kill really fell inside a creation and left something
        // behind.
        left += leftovers() > 0;
        // The kill may have come after the file got its name, so the name is freed again; removing
        // a file that is not there is no error.
        fs::remove(file);
        Database::createEmpty(file, schema);
        ASSERT_EQ(leftovers(), 0) << "round " << round;
    }
    // Recorded and not asserted: on a fast or slow machine the kills may all miss the creation,
    // which is no failure of the code under test.
    RecordProperty("killedMidCreation", left);
}

TEST_F(StorageTest, SqliteRefusalsCarryJetNumbers) {
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
    struct Case {
        const char* sql;
        int error;
    };
    // Keys repeated against a stored row or within one statement give the same number. An unknown
    // column gives TooFewParameters because Jet takes a name it can't resolve for a parameter
    // without a value.
    const Case cases[] = {
        {"INSERT INTO Aziende (Azienda) VALUES ('01')", errnum::DuplicateKey},
        {"INSERT INTO Manifestazioni (Manifestazione) VALUES (1), (1)", errnum::DuplicateKey},
        {"INSERT INTO Aziende (RagioneSociale) VALUES ('x')", errnum::FieldRequired},
        {"SELECT * FROM Nessuna", errnum::NoSuchTable},
        {"SELECT Nessuno FROM Aziende", errnum::TooFewParameters},
        {"SELEC 1", errnum::SqlError},
        {"SELECT nofunction(1)", errnum::GenericDbError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        expectError(c.error, [&] { db->execute(c.sql); });
    }
}

TEST_F(StorageTest, ColumnRulesForStatements) {
    struct Case {
        std::string sql;
        int error;
    };
    // Error 0 marks a statement that must go in: there the text '1' is accepted for a numeric
    // column and the number 12 for the two-character Serie.
    const Case cases[] = {
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'ABC', 1)",
         errnum::TextTooLong},
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES ('abc', 'A', 1)",
         errnum::DataTypeConversion},
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Qta) VALUES (1, 'A', 1, 'x')",
         errnum::DataTypeConversion},
        {"INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Note) VALUES ('1', 12, 1, 'ok')", 0},
        {"UPDATE TestateOrdiniFiera SET Note = '" + std::string(61, 'n') + "'", errnum::TextTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        if (c.error)
            expectError(c.error, [&] { db->execute(c.sql); });
        else
            EXPECT_EQ(db->execute(c.sql), 1);
    }
    // Only the accepted insert left a row; the refused statements stored nothing.
    EXPECT_EQ(count(*db, "TestateOrdiniFiera"), 1);
}

// Jet's refusals on every road that writes, with no set-up by the caller:
// bound values are checked as they are bound, literals when the statement
// is prepared, other forms over the rows they write.
TEST_F(StorageTest, ColumnRulesOnEveryWriteRoad) {
    // One character over the limit of Note; the last case below fills it exactly with 60.
    const std::string longNote(61, 'n');
    using Road = std::function<void(const Value& serie, const Value& qta, const Value& note)>;
    // Prepared once and shared by the cases of its road, so a refused value must leave the
    // statement fit to be bound and run again.
    auto loader = std::make_shared<Statement>(db->prepare(
        "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Qta, Note) VALUES (7, ?, ?, ?, ?)"));
    // Raised for each write so that no duplicate key hides the refusal under test. Starting above
    // 100 keeps clear of the number 1 used by the duplicate key checks at the end.
    int numero = 100;
    struct NamedRoad {
        const char* name;
        Road write;
    };
    const NamedRoad roads[] = {
        {"execute, positional",
         [&](const Value& s, const Value& q, const Value& n) {
             db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Qta, Note) "
                         "VALUES (1, ?, ?, ?, ?)",
                         {s, Value(++numero), q, n});
         }},
        {"execute, numbered and named",
         [&](const Value& s, const Value& q, const Value& n) {
             // The columns are listed out of order on purpose: ?1 is Serie, ?2 Qta, ?3 Note, and
             // :n, met after ?3, gets position 4. The check must follow the parameter to its
             // column, not its place in the list.
             db->execute(
                 "INSERT OR ABORT INTO main.TestateOrdiniFiera (Note, Qta, Serie, Numero, Manifestazione) "
                 "VALUES (?3, ?2, ?1, :n, 2)",
                 {s, q, n, Value(++numero)});
         }},
        {"prepared once, reused",
         [&](const Value& s, const Value& q, const Value& n) {
             loader->bindAll({s, Value(++numero), q, n});
             loader->execute();
         }},
        {"update",
         [&](const Value& s, const Value& q, const Value& n) {
             // Gives the update a row to change. It stays when the update is refused, which is why
             // the count in the loop leaves such rows out.
             db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (3, 'A', ?)",
                         {Value(++numero)});
             db->execute("UPDATE TestateOrdiniFiera SET Serie = ?, Qta = ?, Note = ? WHERE Numero = ?",
                         {s, q, n, Value(numero)});
         }},
        {"insert from a select",
         [&](const Value& s, const Value& q, const Value& n) {
             // The values pass through a SELECT, so no parameter stands directly for a column; the
             // rule has to be applied to the rows produced.
             db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Qta, Note) "
                         "SELECT 4, ?, ?, ?, ? WHERE 1",
                         {s, Value(++numero), q, n});
         }},
        {"upsert that updates",
         [&](const Value& s, const Value& q, const Value& n) {
             db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (6, 'A', ?)",
                         {Value(++numero)});
             // The key (6, 'A', numero) was inserted just above, so this conflicts and the tested
             // values arrive through DO UPDATE alone.
             db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (6, 'A', ?1) "
                         "ON CONFLICT DO UPDATE SET Serie = ?2, Qta = ?3, Note = ?4",
                         {Value(numero), s, q, n});
         }},
        {"with",
         [&](const Value& s, const Value& q, const Value& n) {
             db->execute("WITH v (s, q, n) AS (SELECT ?1, ?2, ?3) INSERT INTO TestateOrdiniFiera "
                         "(Manifestazione, Serie, Numero, Qta, Note) SELECT 8, s, ?4, q, n FROM v",
                         {s, q, n, Value(++numero)});
         }},
        {"record set",
         [&](const Value& s, const Value& q, const Value& n) {
             // A refusal may come from setField or from update(); either way it leaves this
             // function before a row is stored.
             auto rs = db->openTable("TestateOrdiniFiera");
             rs.addNew();
             rs.setField("Manifestazione", 5);
             rs.setField("Numero", ++numero);
             rs.setField("Serie", s);
             rs.setField("Qta", q);
             rs.setField("Note", n);
             rs.update();
         }},
    };
    struct Case {
        Value serie, qta, note;
        int error;
    };
    // For the numeric Qta an empty string is refused while Null is accepted. The last case has a
    // Serie of two characters that takes four bytes in UTF-8.
    const Case cases[] = {
        {Value("AB"), Value("12.5"), Value("ok"), 0},  // numeric text is a number
        {Value("ABC"), Value(1), Value("ok"), errnum::TextTooLong},
        {Value("A"), Value(1), Value(longNote), errnum::TextTooLong},
        {Value("A"), Value("12,5x"), Value("ok"), errnum::DataTypeConversion},
        {Value("A"), Value(""), Value("ok"), errnum::DataTypeConversion},
        {Value("àè"), Value(), Value(std::string(60, 'e')), 0},  // characters, not bytes
    };
    for (const auto& road : roads) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.serie.toText() + " / " +
                         (c.qta.isNull() ? "Null" : c.qta.toText()));
            // Skips the plain rows (Serie 'A', no Qta) that the update and upsert roads insert
            // first. Each refused case has a Qta or another Serie, so a row that slipped through
            // would raise the count.
            const auto before = count(*db, "TestateOrdiniFiera WHERE Qta IS NOT NULL OR Serie <> 'A'");
            if (c.error) {
                expectError(c.error, [&] { road.write(c.serie, c.qta, c.note); });
                EXPECT_EQ(count(*db, "TestateOrdiniFiera WHERE Qta IS NOT NULL OR Serie <> 'A'"), before);
            } else {
                road.write(c.serie, c.qta, c.note);
            }
        }
    }
    // A literal is checked once, when the statement is prepared.
    expectError(errnum::TextTooLong, [&] {
        db->prepare("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'XYZ', ?)");
    });
    // Duplicate keys keep their number on every road.
    db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (9, 'A', 1)");
    // The key ignores case: 'a' collides with the 'A' stored just before.
    expectError(errnum::DuplicateKey, [&] {
        db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (?, ?, ?)",
                    {9, "a", 1});
    });
    expectError(errnum::DuplicateKey, [&] {
        // Binding succeeds because the key (7, 'A', 1) is still free; the next line takes it, so
        // the refusal has to come from running the prepared statement.
        loader->bindAll({Value("A"), Value(1), Value(1), Value("x")});
        db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (7, 'A', 1)");
        loader->execute();
    });
    auto rs = db->openTable("TestateOrdiniFiera");
    rs.addNew();
    rs.setField("Manifestazione", 9);
    rs.setField("Serie", "A");
    rs.setField("Numero", 1);
    // The fields are accepted one by one; the key is checked only when the whole record is
    // written.
    expectError(errnum::DuplicateKey, [&] { rs.update(); });
}

TEST_F(StorageTest, RegisteredTextFunctionsReachEveryConnection) {
    registerTextFunction("kaldu_test_reverse",
                         [](std::string_view t) { return std::string(t.rbegin(), t.rend()); });
    auto other = Database::open(file, {.readOnly = true});
    // NULL in gives NULL out, and a number reaches the function as its text, so 12 becomes '21'.
    auto rs = other->openQuery("SELECT kaldu_test_reverse('abc'), kaldu_test_reverse(NULL) IS NULL, "
                               "kaldu_test_reverse(12)");
    EXPECT_EQ(rs.field(0).toText(), "cba");
    EXPECT_EQ(rs.field(1).toInt(), 1);
    EXPECT_EQ(rs.field(2).toText(), "21");
    expectError(errnum::InvalidArgument,
                [&] { registerTextFunction("bad name", [](std::string_view) { return ""; }); });
}

TEST_F(StorageTest, WorkTableColumnChanges) {
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
    // Opened before the change and kept open: both comparisons below rely on its field count
    // staying that of the old schema.
    auto before = db->openTable("Aziende");
    db->addColumn("Aziende", "Lingua 2", "TEXT(10)");
    auto rs = db->openTable("aziende");  // the schema read again after the change
    EXPECT_EQ(rs.fieldCount(), before.fieldCount() + 1);
    rs.edit();
    expectError(errnum::TextTooLong, [&] { rs.setField("Lingua 2", "12345678901"); });
    // Statements must know the new column's limit as well as record sets: 11 characters do not fit
    // TEXT(10).
    expectError(errnum::TextTooLong,
                [&] { db->execute("UPDATE Aziende SET \"Lingua 2\" = ?", {Value("12345678901")}); });
    rs.cancelUpdate();
    db->dropColumn("Aziende", "lingua 2");
    EXPECT_EQ(db->openTable("Aziende").fieldCount(), before.fieldCount());

    // The explicit length keeps the zero byte inside the name; without it the string would end at
    // 'a', a valid name.
    const std::string badNames[] = {"", "x\"y", std::string("a\0b", 3)};
    for (const auto& bad : badNames) {
        expectError(errnum::InvalidArgument, [&] { db->addColumn("Aziende", bad, "TEXT(5)"); });
        expectError(errnum::InvalidArgument, [&] { db->dropColumn(bad, "Azienda"); });
    }
    // The type can't be bound and becomes part of the SQL, so text that closes the declaration,
    // leaves a bracket open or starts a comment is refused.
    for (const char* badType : {"", "TEXT(5); DROP TABLE Aziende", "TEXT(5", "INT) (", "TEXT--"})
        expectError(errnum::InvalidArgument, [&] { db->addColumn("Aziende", "Nuova", badType); });
    EXPECT_TRUE(db->tableExists("Aziende"));
}

TEST_F(StorageTest, AttachingAFileThatIsNoDatabase) {
    const auto other = dir / "other.mdb";
    { std::ofstream(other) << std::string(200, 'x'); }
    expectError(errnum::NotADatabase, [&] { db->attach(other, "altro"); });
    // SQLite's ATTACH would by default create a missing file; here it is an error and no file may
    // appear.
    expectError(errnum::CannotFindFile, [&] { db->attach(dir / "none.mdb", "altro"); });
    EXPECT_FALSE(std::filesystem::exists(dir / "none.mdb"));
    // Only main is listed: the failed attempts left no half-attached database behind.
    EXPECT_EQ(db->openQuery("SELECT count(*) FROM pragma_database_list").field(0).toInt(), 1);
}

TEST_F(StorageTest, TransactionsCommitRollBackAndNest) {
    {
        Transaction tx(*db);
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
        tx.commit();
    }
    try {
        Transaction tx(*db);
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('02')");
        // The exception skips the commit, so the destructor of tx also takes back '02', which had
        // gone in without error.
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");  // 3022 leaves the scope
        tx.commit();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::DuplicateKey);
    }
    EXPECT_EQ(count(*db, "Aziende"), 1);
    // Leaving by an exception must bring the depth back to 0, or the next transaction would be
    // taken for a nested one.
    EXPECT_EQ(db->transactionDepth(), 0);

    {
        Transaction outer(*db);
        db->execute("INSERT INTO Aziende (Azienda) VALUES ('03')");
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Aziende (Azienda) VALUES ('04')");
        }  // only the inner work is undone
        {
            Transaction inner(*db);
            db->execute("INSERT INTO Aziende (Azienda) VALUES ('05')");
            inner.commit();
        }
        outer.commit();
    }
    // The inner SELECT puts the keys in order first, so that the joined text can be compared as a
    // whole.
    auto rs = db->openQuery("SELECT group_concat(Azienda, ',') FROM (SELECT Azienda FROM Aziende "
                            "ORDER BY Azienda)");
    EXPECT_EQ(rs.field(0).toText(), "01,03,05");
}

// A set statement refused by one of its rows takes back all its rows and
// nothing else of the transaction around it.
TEST_F(StorageTest, ARefusedSetStatementUndoesOnlyItself) {
    Transaction tx(*db);
    db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) VALUES (1, 'A', 1)");
    expectError(errnum::TextTooLong, [&] {
        // Produces rows 1 to 5, of which row 3 gets a note of 61 characters. Rows 1 and 2 are
        // good, yet must vanish with it.
        db->execute(
            "WITH RECURSIVE n (value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM n WHERE value < 5) "
            "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Note) "
            "SELECT 2, 'A', value, CASE WHEN value = 3 THEN printf('%.61c', 'x') END FROM n");
    });
    expectError(errnum::DataTypeConversion, [&] {
        db->execute("UPDATE TestateOrdiniFiera SET Qta = CASE WHEN Numero = 1 THEN 'x' END");
    });
    // Copies whatever is in the table: from (1, 'A', 1) alone it makes (3, 'A', 11). A row left by
    // the refused insert would be copied too and push the count above 2.
    db->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero) "
                "SELECT 3, 'A', Numero + 10 * Manifestazione FROM TestateOrdiniFiera");
    tx.commit();
    EXPECT_EQ(count(*db, "TestateOrdiniFiera"), 2);
    EXPECT_EQ(count(*db, "TestateOrdiniFiera WHERE Manifestazione = 2 OR Qta IS NOT NULL"), 0);
}

TEST_F(StorageTest, CloseRollsBackAnOpenTransaction) {
    Transaction tx(*db);
    db->execute("INSERT INTO Aziende (Azienda) VALUES ('01')");
    // tx is still active here and is destroyed only after the close, at the end of the test, so
    // its destructor meets a closed database.
    db->close();
    EXPECT_FALSE(db->isOpen());
    // A fresh connection reads what the file holds, not what the old one had in memory.
    auto again = Database::open(file);
    EXPECT_EQ(count(*again, "Aziende"), 0);
}

TEST_F(StorageTest, AttachBindsTheFileName) {
    // The quote would end a literal if the path were pasted into the ATTACH statement.
    const auto other = dir / "it's here.mdb";
    Database::createEmpty(other, "CREATE TABLE Clienti (Codice TEXT(10) COLLATE NOCASE);"
                                 "INSERT INTO Clienti VALUES ('C1'), ('C2');");
    db->attach(other, "prec");
    db->execute("INSERT INTO Aziende (Azienda) SELECT Codice FROM prec.Clienti");
    EXPECT_EQ(count(*db, "Aziende"), 2);
    db->detach("prec");
    expectError(errnum::NoSuchTable, [&] { db->execute("SELECT * FROM prec.Clienti"); });

    // The alias is an identifier and can't be bound, so it must be a plain name, and not main,
    // which SQLite keeps for the opened file.
    expectError(errnum::InvalidArgument, [&] { db->attach(other, "x; DROP TABLE Aziende"); });
    expectError(errnum::InvalidArgument, [&] { db->attach(other, "main"); });
    expectError(errnum::CannotFindFile, [&] { db->attach(dir / "missing.mdb", "m"); });
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mdb"));
}

TEST_F(StorageTest, SavedQueryCatalogue) {
    db->saveQuery("AccodaAziende", "INSERT INTO Aziende (Azienda, Tipologia) VALUES (?, ?)");
    db->saveQuery("CancellaAziende", "DELETE FROM Aziende");
    EXPECT_EQ(db->executeSaved("accodaaziende", {"01", 3}), 1);
    // Lookup ignores case, but the names come back as they were saved.
    EXPECT_EQ(db->savedQueryNames(), (std::vector<std::string>{"AccodaAziende", "CancellaAziende"}));
    // A name that differs only in case is the same query, so the number of names stays 2.
    db->saveQuery("CANCELLAAZIENDE", "DELETE FROM Aziende WHERE Tipologia = 3");  // replaces
    EXPECT_EQ(db->savedQueryNames().size(), 2u);
    EXPECT_EQ(db->executeSaved("CancellaAziende"), 1);
    // An unknown saved query is reported with the number for a missing field.
    expectError(errnum::NoSuchField, [&] { db->executeSaved("Nessuna"); });
    db->deleteSavedQuery("AccodaAziende");
    EXPECT_FALSE(db->hasSavedQuery("AccodaAziende"));
    EXPECT_EQ(db->tableNames().size(), 5u);  // the catalogue is not a user table
}

TEST_F(StorageTest, Properties) {
    // A property never set is an error, not a Null value, so callers must be ready for it.
    expectError(errnum::PropertyNotFound, [&] { db->fieldProperty("Aziende", "Azienda", "Caption"); });
    expectError(errnum::PropertyNotFound, [&] { db->databaseProperty("Replicable"); });
    db->setFieldProperty("Aziende", "Azienda", "Caption", "Codice ditta");
    db->setFieldProperty("aziende", "AZIENDA", "caption", "Codice");  // replaces
    db->setTableProperty("Aziende", "Replicable", "T");
    db->setDatabaseProperty("Replicable", "T");
    // The value keeps its type: it is read back below as the number 1, not as text.
    db->setFieldProperty("Aziende", "Tipologia", "DefaultValue", 1);
    EXPECT_EQ(db->fieldProperty("AZIENDE", "azienda", "CAPTION").toText(), "Codice");
    EXPECT_EQ(db->fieldProperty("Aziende", "Tipologia", "DefaultValue"), Value(1));
    EXPECT_EQ(db->tableProperty("Aziende", "Replicable").toText(), "T");
    EXPECT_EQ(db->databaseProperty("replicable").toText(), "T");
    expectError(errnum::PropertyNotFound, [&] { db->tableProperty("LineeAzienda", "Replicable"); });
    // Owners are checked before properties: a missing table or column gives its own number instead
    // of PropertyNotFound.
    expectError(errnum::NoSuchTable, [&] { db->setFieldProperty("Nessuna", "a", "p", 1); });
    expectError(errnum::NoSuchField, [&] { db->fieldProperty("Aziende", "Nessuno", "Caption"); });
}

TEST_F(StorageTest, CatalogueQueries) {
    EXPECT_TRUE(db->tableExists("aziende"));
    // The slash belongs to the table's name, which must be matched whole and without regard to
    // case.
    EXPECT_TRUE(db->tableExists("MASTRIPERAZIENDA/MANIFESTAZIONE"));
    EXPECT_FALSE(db->tableExists("Nessuna"));
    EXPECT_EQ(db->fieldNames("lineeazienda"), (std::vector<std::string>{"Azienda", "Linea", "Descrizione"}));
    expectError(errnum::NoSuchTable, [&] { db->fieldNames("Nessuna"); });
    EXPECT_EQ(db->path(), file);
    EXPECT_NE(db->handle(), nullptr);
}

}  // namespace kaldu::storage::test
