// `kaldu report` on a data root: the sales-area check printed from
// TR_Errori (or that every order matches), its failure, and the article
// labels built in the report work database.
#include "app/Command.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kaldu::app {
namespace {

// Runs the report command on a temporary root and compares its printed text, its exit status and
// the label table it fills. The areas tests set orders, added with ordine, against the one sales
// area SetUp puts in terminal.mdb. The labels test runs the command several times over the same
// work database, so each count there also tells whether the run before it changed anything.
constexpr const char* kCartella = "C:\\VORSEP\\KALDU2000";

class CmdReportTest : public test::TempRootTest {
protected:
    void SetUp() override {
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        const auto conf = platform::resolvePath(std::string(kCartella) + "\\Configurazione.mdb");
        storage::CreateFromSchema("configurazione", conf);
        storage::Database::open(conf)->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'TESSITURA'), ('02', 'LANIFICIO')");
        storage::CreateFromSchema("terminal", platform::resolvePath("C:\\VORSEP\\KALDU2000\\terminal.mdb"));
        // The currency is stored here with trailing blanks and in the orders without, yet order 1
        // must count as matching, so the comparison must ignore the padding.
        storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\terminal.mdb"))
            ->execute(
                "INSERT INTO AreeDiVendita (Codice, Azienda, Descrizione, Collezione, Raggr, Divisa, Um) "
                "VALUES ('001', '01', 'EUROPA', 'PE27U', 'EUR    ', 'EUR  ', 'PZ')");
        azienda_ = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb");
        storage::CreateFromSchema("vorsep", azienda_);
        ordine(1, "EUROPA");
    }
    // Adds an order under area code 001. With the other values fixed, the description decides
    // whether it matches, and only EUROPA does.
    void ordine(int numero, const char* area) {
        storage::Database::open(azienda_)->execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, "
                                                   "Numero, CodiceArea, AreaDescr, AreaDivisa, "
                                                   "AreaUM) VALUES (1, 'A', ?, '001', ?, 'EUR', 'PZ')",
                                                   {numero, area});
    }
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--root", root_.path().string(), "report"});
        return RunCommandLine(args, out, err);
    }

    std::filesystem::path azienda_;
    std::ostringstream out, err;
};

TEST_F(CmdReportTest, AreasPrintsTheOrdersThatNoLongerMatch) {
    EXPECT_EQ(run({"areas", "--company", "01"}), 0) << err.str();
    EXPECT_EQ(out.str(), "every order matches its sales area\n");
    // Differs from the stored area in case alone, which is enough to list the order.
    ordine(2, "Europa");
    EXPECT_EQ(run({"areas", "--company", "01"}), 0) << err.str();
    // Order 1 still matches and is left out. The area's currency is printed with its two trailing
    // blanks, as stored.
    EXPECT_EQ(out.str(), "Controllo di congruita' Aree di Vendita a seguito modifica listini\n"
                         "Serie\tNumero\tArea di Vendita Offerta\tDivisa Off\tUM Off\tNuova Area di Vendita\t"
                         "Nuova Divisa\tNuova UM\n"
                         "A\t2\tEuropa\tEUR\tPZ\tEUROPA\tEUR  \tPZ\n"
                         "rows: 1\n");
    // The file still exists but cannot be opened as a database. The command must fail and name it,
    // and must not print that every order matches.
    root_.write("C:\\VORSEP\\KALDU2000\\terminal.mdb", std::string(4096, 'x'));  // not a database
    EXPECT_EQ(run({"areas", "--company", "01"}), 1);
    EXPECT_NE(err.str().find("terminal.mdb"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"areas"}), 2);
}

TEST_F(CmdReportTest, AreasKeepsEachOrderOnOneLine) {
    // A tab would add a column and a line feed would add a row, so each is printed as one blank:
    // EU RO PA.
    ordine(2, "EU\tRO\nPA");
    EXPECT_EQ(run({"areas", "--company", "01"}), 0) << err.str();
    EXPECT_NE(out.str().find("A\t2\tEU RO PA\tEUR\tPZ\tEUROPA\t"), std::string::npos) << out.str();
}

TEST_F(CmdReportTest, ArticleLabelsAreBuiltInTheWorkDatabase) {
    EXPECT_EQ(run({"labels", "articles", "--company", "01", "--article", "GIACCA", "--colour", " ",
                   "--serial", "100", "--serial-series", "7", "--rows", "2", "--copies", "3"}),
              0)
        << err.str();
    // The serials given, 100 and 7, come back with 01 added at the end, and 2 rows times 3 copies
    // make 6 labels.
    EXPECT_EQ(out.str(), "serial: 10001\nserial-series: 701\nrows: 6\n");  // two companies, no colour
    auto db = storage::Database::open(platform::resolvePath("c:\\vorsep\\kaldu2000\\report\\workdb.mdb"));
    // DISTINCT folds the six labels into one line only if they all carry the same article and
    // serial.
    EXPECT_EQ(test::rowsText(*db, "SELECT DISTINCT Articolo, Serial FROM TR_Etichette"), "GIACCA|10001");
    // A count past a day of a label printer is refused; a zero count is none.
    EXPECT_EQ(run({"labels", "articles", "--company", "01", "--rows", "2", "--copies", "2147483647"}), 1);
    // 2 times 2147483647 is 4294967294, more than a signed 32-bit integer holds, so the product
    // has to be checked without overflowing.
    EXPECT_NE(err.str().find("500000"), std::string::npos) << err.str();
    // The six labels of the first run are still there: the refusal comes before the table is
    // emptied.
    EXPECT_EQ(test::rowsText(*db, "SELECT COUNT(*) FROM TR_Etichette"), "6");
    // Zero rows make zero labels whatever the copies, so the same huge count is accepted here.
    // With no serial given, 01 is printed alone.
    EXPECT_EQ(run({"labels", "articles", "--company", "01", "--rows", "0", "--copies", "2147483647"}), 0);
    EXPECT_EQ(out.str(), "serial: 01\nserial-series: 01\nrows: 0\n");
    EXPECT_EQ(run({"labels", "articles", "--company", "01", "--rows", "x"}), 2);
    EXPECT_EQ(run({"labels", "orders", "--company", "01"}), 2);
}

}  // namespace
}  // namespace kaldu::app
