// Codes compared without regard to trailing blanks and case, with the
// column's NOCASE index still serving the comparison.
#include "StorageFixture.h"
#include "storage/CodeMatch.h"

#include <vector>

namespace kaldu::storage::test {

namespace {

// Runs the SQL conditions built by codeEquals, codeIn, codeNotBlank and codeEqualsColumn, judging
// them by the rows they pick and by the plan SQLite chooses. SetUp stores the same nine rows
// before each test; codes() joins the hits into one string, so a wrong, lost or misplaced row
// shows in a single comparison. plan() returns the planner's text, in which the last test looks
// for index use. The parameter numbers given to the builders must agree with the positions of the
// bound values.
class CodeMatchTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // Codes as a host pads them, others as typed, and near misses.
        for (const char* c : {"A23  ", "a23", "A2", "A23X", "A23\t", " A23", "", "   "})
            db->execute("INSERT INTO Manifestazioni (Codice) VALUES (?1)", {c});
        db->execute("INSERT INTO Manifestazioni (Codice) VALUES (NULL)");
    }

    // The matched codes in rowid order, each in brackets.
    std::string codes(const std::string& condition, const std::vector<Value>& params) {
        auto rs =
            db->openQuery("SELECT Codice FROM Manifestazioni WHERE " + condition + " ORDER BY rowid", params);
        std::string out;
        for (; !rs.eof(); rs.moveNext())
            out += "[" + rs.field(0).textOr() + "]";
        return out;
    }

    std::string plan(const std::string& sql, const std::vector<Value>& params) {
        auto rs = db->openQuery("EXPLAIN QUERY PLAN " + sql, params);
        std::string out;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable step; the columns before it are only
        // node numbers.
        for (; !rs.eof(); rs.moveNext())
            out += rs.field(3).textOr() + "\n";
        return out;
    }
};

}  // namespace

TEST_F(CodeMatchTest, OneCodeMatchesWhateverItsTrailingBlanksAndCase) {
    struct Case {
        const char* bound;
        const char* expected;
    };
    // Only trailing spaces are ignored: 'a23   ' finds 'A23  ' and 'a23', but not 'A23' followed
    // by a tab, nor ' A23' with its leading space. The empty code finds '' and '   ' but not the
    // NULL row.
    const Case cases[] = {
        {"A23", "[A23  ][a23]"}, {"a23   ", "[A23  ][a23]"},
        {"A2", "[A2]"},          {" A23", "[ A23]"},
        {"", "[][   ]"},         {"B", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codes(codeEquals("Codice", 1), {codeValue(c.bound)}), c.expected) << "'" << c.bound << "'";
        // The extra argument selects the form that looks codes up by equality instead of by range;
        // both must pick the same rows.
        EXPECT_EQ(codes(codeEquals("Codice", 1, 6), {codeValue(c.bound)}), c.expected)
            << "'" << c.bound << "'";
    }
}

TEST_F(CodeMatchTest, ListsJoinsAndBlankFilters) {
    // The placeholders start at ?2, so the leading 1 merely fills ?1. A2 comes last because hits
    // follow the rowid, not the list.
    EXPECT_EQ(codes(codeIn("Codice", 2, 2), {1, codeValue("a2 "), codeValue("A23")}), "[A23  ][a23][A2]");
    EXPECT_EQ(codes(codeIn("Codice", 2, 2, 6), {1, codeValue("a2 "), codeValue("A23")}), "[A23  ][a23][A2]");
    // An empty list must still give valid SQL, and match nothing.
    EXPECT_EQ(codes(codeIn("Codice", 1, 0), {}), "");
    EXPECT_EQ(codes(codeNotBlank("Codice"), {}), "[A23  ][a23][A2][A23X][A23\t][ A23]");

    db->execute("INSERT INTO LineeAzienda (Azienda, Linea) VALUES ('01', 'a23'), ('01', 'Z')");
    auto rs = db->openQuery("SELECT m.Codice FROM LineeAzienda l JOIN Manifestazioni m ON " +
                            codeEqualsColumn("m.Codice", "l.Linea") + " ORDER BY m.rowid");
    std::string joined;
    for (; !rs.eof(); rs.moveNext())
        joined += "[" + rs.field(0).textOr() + "]";
    EXPECT_EQ(joined, "[A23  ][a23]");
}

TEST_F(CodeMatchTest, TheNocaseIndexServesEveryForm) {
    EXPECT_NE(plan("SELECT * FROM Manifestazioni WHERE " + codeEquals("Codice", 1), {"A23"})
                  .find("USING INDEX Manifestazioni_Codice (Codice>? AND Codice<?)"),
              std::string::npos);
    // Each listed code becomes its own index range, and SQLite joins the ranges by OR; a plain
    // scan would mean the index was lost.
    const std::string lista =
        plan("SELECT * FROM Manifestazioni WHERE " + codeIn("Codice", 1, 2), {"A", "B"});
    EXPECT_NE(lista.find("MULTI-INDEX OR"), std::string::npos) << lista;
    EXPECT_EQ(lista.find("SCAN Manifestazioni"), std::string::npos) << lista;
    EXPECT_NE(plan("SELECT Codice FROM Manifestazioni WHERE " + codeIn("Codice", 1, 2, 6), {"A", "B"})
                  .find("USING COVERING INDEX Manifestazioni_Codice (Codice=?)"),
              std::string::npos);
    // The list form leaves the next key column to the index as well.
    EXPECT_NE(plan("SELECT * FROM LineeAzienda WHERE " + codeEquals("Azienda", 1, 10) + " AND Linea = ?2",
                   {"01", "L1"})
                  .find("LineeAzienda_PrimaryKey (Azienda=? AND Linea=?)"),
              std::string::npos);
    // The outer table fixed, as a join from the rows of one table to the
    // index of another runs.
    const std::string join = plan("SELECT * FROM Manifestazioni m CROSS JOIN LineeAzienda l WHERE " +
                                      codeEqualsColumn("l.Azienda", "m.Codice"),
                                  {});
    // The range bounds come from the outer row's m.Codice, so the index is searched anew for each
    // outer row.
    EXPECT_NE(join.find("LineeAzienda_PrimaryKey (Azienda>? AND Azienda<?)"), std::string::npos) << join;
}

}  // namespace kaldu::storage::test
