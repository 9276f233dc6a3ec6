// The customer import: the product-line check and its four boxes, the
// columns it builds, the language recoding, and the customers entered at
// the fair that survive the reload.
#include "hostfiles/Importa.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/UiServices.h"
#include "tests/hostfiles/HostFilesFixture.h"
#include "tests/support/ScriptedMessageBox.h"

namespace kaldu::hostfiles::test {
namespace {

// Two blanks as the default line make a code the line check never lists, so a test that says
// nothing of lines passes it even with no line configured. The tests set members by name, and C++
// wants those names in declaration order: a new member must go where the existing initializers
// still follow that order.
struct Cliente {
    std::string mastro = "01", sotconto = "0000001", linea = "  ", lingua = "1";
    std::string nome = "ROSSI SPA";
};

// Offsets count from zero. The account at 419 and the sub-account at 421 touch, so the defaults
// "01" and "0000001" give the customer code 010000001. The credit texts at 322 and 332 are
// likewise two ten-character halves of one TipoFido value.
std::string a101(const Cliente& c) {
    return record(454, {{0, "IGNORED"},
                        {9, "ROSSI "},
                        {25, c.nome},
                        {162, "055 123456"},
                        {258, "07AGT"},
                        {271, c.lingua},
                        {272, "S"},
                        {273, c.linea},
                        {322, "FIDO A"},
                        {332, "FIDO B"},
                        {403, "NOT STORED"},
                        {419, c.mastro},
                        {421, c.sotconto},
                        {442, "AREA1"}});
}

class ImportaClientiTest : public HostFilesTest {
protected:
    LoadReport importa(const ImpostazioniClienti& imp) { return ImportaClienti(db(), staging(), imp); }
    platform::ScriptedMessageBox box_;
    // Declared after box_ because it refers to it: members are destroyed in reverse order, so the
    // scope ends while the box still exists.
    platform::ScopedMessageBoxService scoped_{box_};
};

TEST_F(ImportaClientiTest, LineCheckShowsOneOfFourBoxesAndTouchesNothing) {
    struct Case {
        std::vector<std::string> linee;
        std::int16_t lingua;
        std::string title, text;
    };
    // xx repeats XX, ab is the configured AB; blank codes are never listed.
    const std::vector<std::string> fileLines = {"XX", "  ", "ab", "xx", "YY", "XX"};
    // The file's distinct codes are XX, ab and YY, in order of first appearance and in their first
    // spelling. Configuring AB and " YY " leaves XX alone, hence the singular text, since blanks
    // around a configured code and its case don't count. Configuring only AB leaves two codes and
    // the plural text. Language 2 gives English; 1 and 3 both give Italian.
    const std::vector<Case> cases = {
        {{"AB", " YY "},
         1,
         "Attenzione !!",
         "Nel dischetto e' presente la Linea \rXX \rnon configurata per l'Azienda !!"},
        {{"AB", "YY"},
         2,
         "Attention !!",
         "In the disk is present line \rXX \rthat is not configured for the exhibition !!"},
        {{"AB"},
         3,
         "Attenzione !!",
         "Nel dischetto sono presenti le Linee :\rXX YY \rnon configurate per l'Azienda !!"},
        {{},
         2,
         "Attention !!",
         "In the disk are presents following lines :\rXX ab YY \rthat aren't configured for the exhibition "
         "!!"},
    };
    std::string bytes;
    // Each record gets its own sub-account, 0000000 to 0000005, so none is refused as a duplicate
    // and the final load can count all six.
    for (std::size_t i = 0; i < fileLines.size(); ++i)
        bytes += a101({.sotconto = "000000" + std::to_string(i), .linea = fileLines[i]});
    file("a101", bytes);
    // A plain numeric sub-account isn't a fair customer's, so a load would remove this row.
    // Finding it after each case shows that the check stops the import before the table is
    // emptied.
    db().execute("INSERT INTO Clienti (cliente, Sotconto) VALUES ('019999999', '9999999')");
    for (const auto& c : cases) {
        box_.clear();
        // Set again for every case, so that the pointer left by one box can't influence the next.
        platform::uiServices().setPointer(platform::POINTER_HOURGLASS);
        const auto r = importa({true, c.linee, c.lingua});
        EXPECT_FALSE(r.ok);
        expectStopBox(box_, c.title, c.text);
        EXPECT_EQ(rows("SELECT cliente FROM Clienti"), "019999999");
    }

    // With the check off the same file loads whole.
    box_.clear();
    // The same configuration with the check on would stop at XX and YY. Here no box appears and
    // the rows with unconfigured lines are stored too.
    const auto r = importa({false, {"AB"}, 1});
    EXPECT_TRUE(r.ok) << describe(r);
    EXPECT_TRUE(box_.calls().empty());
    EXPECT_EQ(r.written, 6);
}

TEST_F(ImportaClientiTest, CodesReachTheBoxAsPlainText) {
    // One code looks like the start of markup, the other begins with the escape control character.
    // Two distinct codes also bring the plural wording.
    file("a101", a101({.linea = "<b"}) + a101({.sotconto = "0000002", .linea = "\x1b["}));
    importa({true, {"L1"}, 1});
    ASSERT_EQ(box_.calls().size(), 1u);
    // The "<" is shown as it stands, while the control character becomes "?" and its "[" stays.
    EXPECT_EQ(box_.calls()[0].text,
              "Nel dischetto sono presenti le Linee :\r<b ?[ \rnon configurate per l'Azienda !!");
}

TEST_F(ImportaClientiTest, BuildsItsColumnsAndRecodesTheLanguage) {
    struct Case {
        const char* lingua;
        const char* stored;
    };
    // Digits 1, 3 and 5 are kept; capital D, E and F become 3, 2 and 4. Everything else tried
    // here, the small "d", the 7 and the blank, falls back to 1, so the letters are matched by
    // case.
    const std::vector<Case> cases = {{"1", "1"}, {"3", "3"}, {"5", "5"}, {"D", "3"}, {"E", "2"},
                                     {"F", "4"}, {"d", "1"}, {"7", "1"}, {" ", "1"}};
    std::string bytes;
    // Adding 10 keeps the number at two digits for all nine cases, so each sub-account has its
    // seven characters, 0000010 to 0000018.
    for (std::size_t i = 0; i < cases.size(); ++i)
        bytes +=
            a101({.sotconto = "00000" + std::to_string(10 + i), .linea = "L1", .lingua = cases[i].lingua});
    file("a101", bytes);
    auto r = importa({false, {"L1"}, 1});
    EXPECT_TRUE(r.ok) << describe(r);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows("SELECT Lingua FROM Clienti WHERE Sotconto = '00000" + std::to_string(10 + i) + "'"),
                  cases[i].stored)
            << cases[i].lingua;
    // Zona is the first two characters of the agent code, "07" of "07AGT". TipoFido keeps the
    // padding of both halves, twenty characters in all.
    EXPECT_EQ(rows("SELECT Cliente, keyrag, Zona, Agente, Cint, TipoFido, cin, Conto, Ordini, Mastro, "
                   "area_vend FROM Clienti LIMIT 1"),
              "010000010|ROSSI |07|07AGT|L1|FIDO A    FIDO B    | |" + std::string(12, ' ') +
                  "|0|01|AREA1  ");

    // A company without lines gets one blank as the customer's line.
    r = importa({false, {}, 1});
    EXPECT_TRUE(r.ok);
    // The records still carry L1, so the blank shows that Cint comes from the configured lines and
    // not from the file. A single distinct value also shows that the first load's customers were
    // replaced.
    EXPECT_EQ(rows("SELECT DISTINCT Cint FROM Clienti"), " ");
}

TEST_F(ImportaClientiTest, FairCustomersSurviveAndRefusedRowsAreCounted) {
    // A sub-account starting with n or N marks a customer to keep, and so does a NULL one. The
    // empty, blank and numeric sub-accounts are not kept and disappear with the reload.
    db().execute("INSERT INTO Clienti (cliente, Sotconto) VALUES ('01n000001', 'n000001'), "
                 "('01N000002', 'N000002'), ('019000003', NULL), ('019000004', ''), ('019000005', ' '), "
                 "('019000006', '0000006')");
    // The second record's code is a kept fair customer's: refused.
    file("a101", a101({.sotconto = "0000001"}) + a101({.sotconto = "n000001"}));
    // The check is on with no line configured, yet it passes because both records have a blank
    // line.
    const auto r = importa({true, {}, 1});
    EXPECT_TRUE(r.ok) << describe(r);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.refused, 1);
    ASSERT_FALSE(r.reasons.empty());
    // Records are counted from 1. A refused row is reported here but doesn't make the whole load
    // fail.
    EXPECT_EQ(r.reasons[0].record, 2);
    EXPECT_EQ(r.reasons[0].number, errnum::DuplicateKey);
    // 01n000001 comes before 01N000002 only when case is ignored; by byte value the capital N
    // would sort first.
    EXPECT_EQ(rows("SELECT cliente FROM Clienti ORDER BY cliente"),
              "010000001;019000003;01n000001;01N000002");

    // An empty file passes the check and leaves only the fair customers.
    file("a101", "");
    EXPECT_TRUE(importa({true, {"L1"}, 1}).ok);
    EXPECT_EQ(rows("SELECT cliente FROM Clienti ORDER BY cliente"), "019000003;01n000001;01N000002");
}

TEST_F(ImportaClientiTest, UnreadableFileFailsWithTheCustomersKept) {
    db().execute("INSERT INTO Clienti (cliente, Sotconto) VALUES ('010000009', '0000009')");
    // With the whole folder gone the read fails with path not found. Both settings of the check
    // are tried because each must meet that failure before any customer is deleted.
    std::filesystem::remove_all(staging());
    for (bool check : {true, false}) {
        const auto r = importa({check, {"L1"}, 1});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failureNumber, errnum::PathNotFound);
        EXPECT_EQ(count("Clienti"), 1);
    }
    // Through the shared state, with no database open.
    EXPECT_FALSE(hostfiles::ImportaClienti().ok);
}

}  // namespace
}  // namespace kaldu::hostfiles::test
