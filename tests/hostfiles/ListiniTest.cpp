// The price-list import: the two checks of the header file against the
// event's collections and their six boxes, the "X" filling and its box, the
// header codes, the price rows finding their header by code or by key, and
// the headers kept when the file cannot be read.
#include "hostfiles/Importa.h"
#include "platform/Error.h"
#include "platform/UiServices.h"
#include "tests/hostfiles/HostFilesFixture.h"
#include "tests/support/ScriptedMessageBox.h"

namespace kaldu::hostfiles::test {
namespace {

// The code "0000" stands for a header the host gave no code, which the import numbers itself. The
// tests name members in this order, as C++ requires.
struct Testata {
    std::string listino = "A1", raggr = "R1", divisa = "EUR", um = "MT", descRaggr = "AREA", codice = "0000";
    std::string lingua = "E";
};

// The language at 124 and the four-character code at 125 close the 129-byte record. The first 19
// bytes hold list, grouping, currency and unit at the same offsets as in a price row's key, so the
// two can be matched.
std::string f314(const Testata& t) {
    return record(129, {{0, t.listino},
                        {5, t.raggr},
                        {12, t.divisa},
                        {17, t.um},
                        {19, "LISTINO " + t.listino},
                        {79, t.descRaggr},
                        {94, "SCELTA"},
                        {124, t.lingua},
                        {125, t.codice}});
}

// The 19 key bytes are followed by six for the serial, which may be padded with blanks on the
// left. The code takes the last four bytes, from 45 to 48.
std::string f315(const std::string& chiave, const std::string& serial, const std::string& codice,
                 const std::string& costo = "A") {
    return record(
        49,
        {{0, chiave}, {19, serial}, {25, "T"}, {26, costo}, {27, "   12,50"}, {35, "COSTO"}, {45, codice}});
}

// The 19 key bytes of a row: list code, grouping, currency, unit.
std::string chiave(const std::string& listino, const std::string& raggr, const std::string& divisa,
                   const std::string& um) {
    // The parts are 5, 7, 5 and 2 characters wide. An argument longer than its part would run into
    // the next one.
    return record(19, {{0, listino}, {5, raggr}, {12, divisa}, {17, um}});
}

class ListiniTest : public HostFilesTest {
protected:
    LoadReport testate(std::vector<std::string> collezioni, std::int16_t lingua = 1) {
        return ImportaTestateListini(db(), staging(), {std::move(collezioni), lingua});
    }
    // Takes no collections because only the headers are checked against the event. The rows look
    // up headers already in the database, so testate must run first for them to find any.
    LoadReport righe() { return ImportaArticoliInListino(db(), staging()); }
    // The one box after a load that filled blank key fields, the pointer
    // back at the hourglass.
    void expectFilledBox(const std::string& file) {
        // An ASSERT, since the next line reads the first call and there must be one.
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_EQ(box_.calls()[0].text, "Attenzione alcuni campi chiave del record " + file +
                                            " erano vuoti, sono stati riempiti con 'X'!!!");
        EXPECT_EQ(platform::uiServices().pointer(), platform::POINTER_HOURGLASS);
    }

    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scoped_{box_};
};

TEST_F(ListiniTest, BothChecksInBothLanguagesLeaveTheHeadersUntouched) {
    struct Case {
        std::vector<std::string> configurate;
        std::int16_t lingua;
        std::vector<std::string> listini;  // of the file
        std::string title, text;
    };
    const std::string menuIt = "del menu 'CONFIGURAZIONE MANIFESTAZIONI'";
    // The tail shared by the singular and plural Italian texts of the first check; the English
    // texts differ in more than the number, so they are written out in full.
    const std::string primoIt = "\rNessun listino verra' importato.\rInserire tutti i Listini contenuti nel "
                                "dischetto nella sezione 'MANIFESTAZIONI PRESENTI NEL SISTEMA'\r" +
                                menuIt;
    const std::string secondo =
        "\rNessun listino verra' importato.\rInserire solo le collezioni contenute nel "
        "dischetto nella sezione 'MANIFESTAZIONI PRESENTI NEL SISTEMA'\r" +
        menuIt;
    // The first check looks for file codes that aren't configured, the second for configured codes
    // missing from the file, and it runs only when the first finds nothing. With " A1 "
    // configured, the file's A1 passes and B2 and b2 are reported once, in the first spelling.
    // With A1 and C3 configured, the file's a1 passes the first check and C3 fails the second. An
    // empty file passes the first check, so the second lists all three collections.
    const std::vector<Case> cases = {
        {{" A1 "},
         1,
         {"A1", "B2", "b2"},
         "Attenzione !!",
         "Nel dischetto e' presente il Listino \rB2 \rnon configurato per la manifestazione !!" + primoIt},
        {{"A1"},
         2,
         {"A1", "B2"},
         "Attention !!",
         "In the disk is present the list :\rB2 \rthat is not configurated for the exhibition !!\rNo list "
         "will be "
         "imported.\rInsert all the lists in the disk in the section 'EXHIBITION ON THE SYSTEM'\rof the menu "
         "'EXHIBITION SETTINGS'"},
        // No participation: every code of the file is rejected.
        {{},
         3,
         {"B2", "C3"},
         "Attenzione !!",
         "Nel dischetto sono presenti i Listini :\rB2 C3 \rnon configurati per la manifestazione !!" +
             primoIt},
        {{},
         2,
         {"B2", "C3", "B2"},
         "Attention !!",
         "In the disk are present the following lists :\rB2 C3 \rthat aren't not configured for the "
         "exhibition "
         "!!\rNo list will be imported.\rInsert all the lists of the disk in the section 'EXHIBITIONS ON THE "
         "SYSTEM'\rof the menu 'EXHIBTION SETTINGS'"},
        // The second check is always Italian.
        {{"A1", "C3"},
         2,
         {"a1"},
         "Attenzione !!",
         "Nel dischetto non e' presente la collezione \rC3 \r configurata per la manifestazione !!" +
             secondo},
        {{"A1", "C3", "D4"},
         1,
         {},
         "Attenzione !!",
         "Nel dischetto non sono presenti le collezioni :\rA1 C3 D4 \r configurate per la manifestazione !!" +
             secondo},
    };
    // A header already stored, which a load that went through would remove. Each case must find it
    // still there.
    db().execute("INSERT INTO Testata_Listini (Cod_List, Raggr, Divisa, um, Codice) VALUES ('OLD', 'R', 'E', "
                 "'U', '0001')");
    for (const auto& c : cases) {
        // The first fifty characters of the expected text are enough to tell which case failed.
        SCOPED_TRACE(c.text.substr(0, 50));
        std::string bytes;
        for (const auto& l : c.listini)
            bytes += f314({.listino = l});
        // Overwrites the previous case's file; a case without lists writes an empty one.
        file("f314", bytes);
        box_.clear();
        platform::uiServices().setPointer(platform::POINTER_HOURGLASS);
        const auto r = testate(c.configurate, c.lingua);
        EXPECT_FALSE(r.ok);
        expectStopBox(box_, c.title, c.text);
        EXPECT_EQ(rows("SELECT Cod_List FROM Testata_Listini"), "OLD");
    }

    // An empty file and no participation pass both checks.
    box_.clear();
    file("f314", "");
    EXPECT_TRUE(testate({}).ok);
    EXPECT_TRUE(box_.calls().empty());
    // Passing both checks replaces the old headers even when the file brings none, so OLD is gone.
    EXPECT_EQ(count("Testata_Listini"), 0);
}

TEST_F(ListiniTest, HeaderCodesAndBlankKeysFilledWithX) {
    // A header without a list code is never reported by the checks.
    file("f314", f314({.listino = "A1", .codice = "0012"}) +
                     f314({.listino = "A1", .raggr = "R2", .codice = " 12 "}) +
                     f314({.listino = "A1", .raggr = "R3", .codice = "0000"}) +
                     f314({.listino = "",
                           .raggr = "",
                           .divisa = "",
                           .um = "",
                           .descRaggr = "",
                           .codice = "    ",
                           .lingua = "D"}));
    // Starts from the default pointer, so the hourglass expected at the end can only have been set
    // by the import.
    platform::uiServices().setPointer(platform::POINTER_DEFAULT);
    const auto r = testate({"A1"});
    EXPECT_TRUE(r.ok) << describe(r);
    EXPECT_EQ(r.written, 4);
    // The code 0012 is kept and " 12 " is padded to the same form. "0000" and blank draw from a
    // counter that moves only for headers without a code, giving 0001 and 0002. Languages E and D
    // become 2 and 3. A filled field holds a bare X, while fields read from the file keep their
    // full width.
    EXPECT_EQ(rows("SELECT Cod_List, Raggr, Divisa, um, desc_raggr, Codice, lingua, tipo, Stagione FROM "
                   "Testata_Listini ORDER BY rowid"),
              "A1   |R1     |EUR  |MT|AREA           |0012|2| |    ;"
              "A1   |R2     |EUR  |MT|AREA           |0012|2| |    ;"
              "A1   |R3     |EUR  |MT|AREA           |0001|2| |    ;"
              "X|X|X|X|X|0002|3| |    ");
    expectFilledBox("F314");
}

TEST_F(ListiniTest, RowsFindTheirHeaderByCodeOrByKey) {
    // The counter's 0001 and the host's 0001 share a code: the first wins.
    file("f314", f314({.listino = "A1", .raggr = "R1", .codice = "0000"}) +
                     f314({.listino = "A1", .raggr = "R2", .codice = "0001"}) +
                     f314({.listino = "A1", .raggr = "R3", .codice = "0007"}) +
                     f314({.listino = "", .raggr = "R4", .codice = "0009"}));
    ASSERT_TRUE(testate({"A1"}).ok);
    // The headers above include one with a blank list code, so their load showed an F314 box of
    // its own. Without clearing it, the single F315 box expected below would be the second.
    box_.clear();
    const std::string nessuna(19, ' ');
    // A usable code decides first: "0007" finds R3, and " 1  " is read as 0001, which R1 and R2
    // share. A code of "0000" or blanks turns to the key, compared without regard to case, so
    // "a1", "r2" reaches R2 itself although its code is shared. The blank list code becomes X and
    // so meets the header filled in the same way.
    file("f315", f315(nessuna, "  1234", "0007") +                                 // by code
                     f315(nessuna, "1", " 1  ") +                                  // by code, the first 0001
                     f315(chiave("a1", "r2", "eur", "mt"), "2", "0000") +          // by key
                     f315(chiave("", "R4", "EUR", "MT"), "3", "    ") +            // blank key field: "X"
                     f315(chiave("ZZ", "R1", "EUR", "MT"), "4", "0000") +          // no such key
                     f315(nessuna, "5", "0042") +                                  // no such code
                     f315(chiave("A1", "R1", "EUR", "MT"), "12AB", "0000", "B") +  // serial no number
                     f315(nessuna, "1234", "0007"));                               // same row twice
    const auto r = righe();
    EXPECT_TRUE(r.ok) << describe(r);
    // Of eight rows only the last is refused: its serial 1234 and header R3 repeat the first row,
    // whose leading blanks don't count. The serial 12AB is a refused value, not a refused row, so
    // that row is also among the seven written.
    EXPECT_EQ(r.written, 7);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(r.valuesRefused, 1);
    // Key and code are copied from the header found, in its spelling: the row asking for "a1"
    // stores "A1". Rows 4 and 5 found no header and are stored all the same, with blank key fields
    // and the code 0000. The serial that is no number becomes NULL.
    EXPECT_EQ(
        rows("SELECT Cod_List, Raggr, Divisa, um, Codice, Serial, typeof(Serial), Tipo_Colore, Codi_Costo, "
             "Prezzo, trim(Des_Costo) FROM Articoli_In_Listino ORDER BY rowid"),
        "A1   |R3     |EUR  |MT|0007|1234|integer|T|A|   12,50|COSTO;"
        "A1   |R1     |EUR  |MT|0001|1|integer|T|A|   12,50|COSTO;"
        "A1   |R2     |EUR  |MT|0001|2|integer|T|A|   12,50|COSTO;"
        "X|R4     |EUR  |MT|0009|3|integer|T|A|   12,50|COSTO;"
        "     |       |     |  |0000|4|integer|T|A|   12,50|COSTO;"
        "     |       |     |  |0000|5|integer|T|A|   12,50|COSTO;"
        "A1   |R1     |EUR  |MT|0001|<null>|null|T|B|   12,50|COSTO");
    expectFilledBox("F315");

    // A missing file empties the rows.
    std::filesystem::remove(staging() / "f315");
    // A missing price file counts as a successful load of no rows, unlike the unreadable header
    // file in the next test.
    EXPECT_TRUE(righe().ok);
    EXPECT_EQ(count("Articoli_In_Listino"), 0);
}

TEST_F(ListiniTest, AnUnreadableHeaderFileKeepsTheHeadersAndFails) {
    file("f314", f314({}));
    ASSERT_TRUE(testate({"A1"}).ok);
    // The file must go first, because a folder of the same name takes its place. The name then
    // exists but can't be read as a file, which gives the path and file access error rather than
    // an absent file.
    std::filesystem::remove(staging() / "f314");
    root_.makeFolder(std::string(kStaging) + "\\f314");
    const auto r = testate({"A1"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failureNumber, errnum::PathFileAccess);
    // The stored code is 0001 because the default "0000" made the first load take it from the
    // counter.
    EXPECT_EQ(rows("SELECT Cod_List, Codice FROM Testata_Listini"), "A1   |0001");

    // So the price rows still find their headers.
    file("f315", f315(std::string(19, ' '), "1", "0001"));
    // The row has a blank key and only the code 0001, so finding A1 proves that the header
    // outlived the failed load in a usable state.
    EXPECT_TRUE(righe().ok);
    EXPECT_EQ(rows("SELECT Cod_List, Codice FROM Articoli_In_Listino"), "A1   |0001");
}

}  // namespace
}  // namespace kaldu::hostfiles::test
