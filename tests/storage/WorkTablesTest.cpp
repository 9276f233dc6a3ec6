// What the report work tables need of storage: the make-table form, a
// statement restricted to the database's own tables, and the
// "AllowZeroLength" rule of a text column.
#include "StorageFixture.h"
#include "storage/Authorizer.h"
#include "storage/DatabaseCopy.h"
#include "storage/MakeTable.h"

namespace kaldu::storage::test {
namespace {

// Gives the declared columns as "name type;" in table order, so one comparison checks names, types
// and order. A table that does not exist gives an empty string.
std::string colonne(Database& db, const std::string& tabella) {
    std::string s;
    auto rs = db.openQuery("SELECT name, type FROM pragma_table_info(?)", {tabella});
    for (; !rs.eof(); rs.moveNext())
        s += rs.field(0).toText() + " " + rs.field(1).toText() + ";";
    return s;
}

TEST_F(StorageTest, TheMakeTableFormIsReadOrLeftAlone) {
    // The expected columns are written as "name 20;" for a text of 20 blanks and "name =5;" for a
    // number. The statements left alone each break the form in one way: a second statement, a
    // FROM, 256 blanks where 255 is accepted, an open bracket, another function, a column without
    // AS.
    const struct {
        const char* sql;
        const char* tabella;  // nullptr: not the form
        const char* colonne;
    } casi[] = {
        {"SELECT Space$(20) AS Ordine, Space$(255) AS Cliente INTO TR_Etichette;", "TR_Etichette",
         "Ordine 20;Cliente 255;"},
        {"select space$(2) as Serie, 1000000 AS Numero, Space$(30) AS [Area di Vendita ODL] into TR_errori",
         "TR_errori", "Serie 2;Numero =1000000;Area di Vendita ODL 30;"},
        {"SELECT  Space(1)  AS  a ,-5 AS b INTO t ; ", "t", "a 1;b =-5;"},
        {"SELECT Space$(2) AS a INTO t; DROP TABLE x", nullptr, ""},
        {"SELECT Space$(2) AS a FROM x INTO t", nullptr, ""},
        {"SELECT Space$(256) AS a INTO t", nullptr, ""},
        {"SELECT Space$(2) AS [a INTO t", nullptr, ""},
        {"SELECT Lower('x') AS a INTO t", nullptr, ""},
        {"SELECT Space$(2) a INTO t", nullptr, ""},
        {"DELETE FROM t", nullptr, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sql);
        const auto m = parseMakeTable(c.sql);
        // After this check an empty result means that `tabella` is nullptr, so the comparison with
        // c.tabella below has a real name to use.
        ASSERT_EQ(m.has_value(), c.tabella != nullptr);
        if (!m)
            continue;
        EXPECT_EQ(m->table, c.tabella);
        std::string s;
        for (const auto& col : m->columns)
            s += col.name +
                 (col.text ? " " + std::to_string(col.blanks) : " =" + std::to_string(col.number)) + ";";
        EXPECT_EQ(s, c.colonne);
    }
}

TEST_F(StorageTest, AMakeTableMakesItsTableAndOneRowOrNothing) {
    runMakeTable(*db, *parseMakeTable("SELECT Space$(3) AS [Nome lungo], 1000000 AS Numero INTO Lavoro;"));
    // The number of blanks does not set the column size: Space$(3) makes a TEXT(255) column, and
    // the three blanks go into its one row.
    EXPECT_EQ(colonne(*db, "Lavoro"), "Nome lungo TEXT(255);Numero INTEGER;");
    auto rs = db->openQuery("SELECT * FROM Lavoro");
    EXPECT_EQ(rs.field(0).toText(), "   ");
    EXPECT_EQ(rs.field(1).toInt(), 1000000);
    // "lavoro" and "Lavoro" are the same table, so the second run is refused; the check after it
    // shows the first table still has its own columns.
    expectError(errnum::TableExists,
                [&] { runMakeTable(*db, *parseMakeTable("SELECT 1 AS x INTO lavoro")); });
    EXPECT_EQ(colonne(*db, "Lavoro"), "Nome lungo TEXT(255);Numero INTEGER;");
}

TEST_F(StorageTest, ARestrictedStatementWithTableChangesStaysInItsDatabase) {
    const auto altro = dir / "altro.mdb";
    Database::createEmpty(altro, "CREATE TABLE Segreti (x TEXT)");
    // The order matters: the index and the added column need the table Nuova made before them, and
    // the DROP removes it last.
    const struct {
        std::string sql;
        bool righe, tabelle;  // allowed with RowsOnly, with TableChanges
    } casi[] = {
        {"INSERT INTO Aziende (Azienda) VALUES ('01')", true, true},
        {"CREATE TABLE Nuova (a TEXT)", false, true},
        {"CREATE INDEX Nuova_a ON Nuova (a)", false, true},
        {"ALTER TABLE Nuova ADD COLUMN b INTEGER", false, true},
        {"DROP TABLE Nuova", false, true},
        {"CREATE TEMP TABLE t (a)", false, false},
        {"ATTACH '" + altro.string() + "' AS altro", false, false},
        {"PRAGMA journal_mode = WAL", false, false},
        {"BEGIN", false, false},
        {"DELETE FROM Aziende; DROP TABLE Aziende", false, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.sql);
        // RowsOnly is tried first and must leave nothing behind when it refuses, or the same
        // CREATE could not succeed under TableChanges right after.
        for (const auto& [restrizione, attesa] :
             {std::pair{Restriction::RowsOnly, c.righe}, std::pair{Restriction::TableChanges, c.tabelle}}) {
            bool riuscita = true;
            try {
                executeRestricted(*db, c.sql, restrizione);
            } catch (const Error& e) {
                riuscita = false;
                // A refusal arrives as the general SQL error, with no number of its own.
                EXPECT_EQ(e.number(), errnum::SqlError) << e.what();
            }
            EXPECT_EQ(riuscita, attesa) << int(restrizione);
            // Once the INSERT has gone through, running it again would break the unique key on
            // Azienda.
            if (riuscita && restrizione == Restriction::RowsOnly)
                break;  // done once
        }
    }
    EXPECT_TRUE(db->tableExists("Aziende"));
    EXPECT_EQ(db->openQuery("PRAGMA journal_mode").field(0).toText(), "delete");
}

// A text column whose "AllowZeroLength" is false refuses "" in every way
// rows are written; one without the property, or with it true, takes it.
TEST_F(StorageTest, AllowZeroLengthFalseRefusesEmptyText) {
    db->execute("CREATE TABLE Lavoro (a TEXT(5), b TEXT(5), n INTEGER)");
    // Written before the rule is set, this row stays as it is. Its empty `b` also feeds the insert
    // from a select below.
    db->execute("INSERT INTO Lavoro VALUES ('', '', 1)");  // no property yet
    db->setFieldProperty("Lavoro", "a", "AllowZeroLength", false);
    // The lambdas only run inside expectError, after the property is set. The record set is
    // refused already at setField, before an Update.
    const std::vector<std::pair<const char*, std::function<void()>>> scritture = {
        {"bound insert", [&] { db->execute("INSERT INTO Lavoro (a) VALUES (?)", {""}); }},
        {"literal update", [&] { db->execute("UPDATE Lavoro SET a = ''"); }},
        {"insert from a select", [&] { db->execute("INSERT INTO Lavoro (a) SELECT b FROM Lavoro"); }},
        {"record set",
         [&] {
             auto rs = db->openTable("Lavoro");
             rs.addNew();
             rs.setField("a", "");
         }},
    };
    for (const auto& [nome, scrivi] : scritture) {
        SCOPED_TRACE(nome);
        expectError(errnum::ZeroLengthText, scrivi);
    }
    db->execute("INSERT INTO Lavoro (a, b) VALUES ('x', '')");  // b has no property
    db->setFieldProperty("Lavoro", "a", "AllowZeroLength", true);
    db->execute("INSERT INTO Lavoro (a) VALUES (?)", {""});
    // The two are the row written before the rule and the one bound after it was lifted; the
    // refused writes added none.
    EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM Lavoro WHERE a = ''").field(0).toInt(), 2);
}

// The rule holds on its own, in a text column without a size, and in the
// copy of rows from a table declared alike.
TEST_F(StorageTest, AllowZeroLengthIsARuleOfItsOwn) {
    // Without a size there is no length check to lean on, so the refusal must come from the
    // property alone.
    db->execute("CREATE TABLE Lavoro (a TEXT)");
    db->setFieldProperty("Lavoro", "a", "AllowZeroLength", false);
    expectError(errnum::ZeroLengthText, [&] { db->execute("INSERT INTO Lavoro (a) VALUES (?)", {""}); });

    const auto origine = dir / "origine.mdb";
    Database::createEmpty(origine, "CREATE TABLE Lavoro (a TEXT);");
    Database::open(origine)->execute("INSERT INTO Lavoro VALUES ('x'), ('')");
    db->attach(origine, "origine");
    expectError(errnum::ZeroLengthText, [&] { copyTableRows(*db, "origine", "Lavoro"); });
    // The source also holds 'x', which the rule accepts, but the refused copy leaves no row at
    // all.
    EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM Lavoro").field(0).toInt(), 0);
}

// Another connection, in this process or another, sees the rule at once.
TEST_F(StorageTest, AllowZeroLengthReachesEveryConnection) {
    db->execute("CREATE TABLE Lavoro (a TEXT(5))");
    // Opened, and used on the table, before the rule exists, so what this connection already knows
    // of Lavoro is out of date when `db` sets the property.
    auto altro = Database::open(file);
    altro->execute("INSERT INTO Lavoro (a) VALUES ('')");
    { auto rs = altro->openTable("Lavoro"); }
    // Column and property names are matched without regard to case, and 0 serves as false.
    db->setFieldProperty("Lavoro", "A", "allowzerolength", 0);
    expectError(errnum::ZeroLengthText, [&] { altro->execute("INSERT INTO Lavoro (a) VALUES (?)", {""}); });
    auto rs = altro->openTable("Lavoro");
    rs.addNew();
    expectError(errnum::ZeroLengthText, [&] { rs.setField("a", ""); });
}

}  // namespace
}  // namespace kaldu::storage::test
