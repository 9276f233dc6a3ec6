// `kaldu terminal`: the overlap check prints its result, groups-auto the
// areas it wrote; a bad operation is bad usage.
#include "TerminalFixture.h"
#include "app/Command.h"

#include <sstream>

namespace kaldu::terminal::test {
namespace {

class CmdTerminalTest : public TerminalTest {
protected:
    int run(std::vector<std::string> args) {
        std::vector<std::string> argv = {"--root", root_.path().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        out_.str("");
        err_.str("");
        return app::RunCommandLine(argv, out_, err_);
    }
    std::ostringstream out_, err_;
};

TEST_F(CmdTerminalTest, CheckOverlapPrintsTheResult) {
    EXPECT_EQ(run({"terminal", "check-overlap"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "true\ncompany 01, serial 100: collections A23 and B11\n");
    EXPECT_EQ(run({"terminal", "bogus"}), 2);
    EXPECT_EQ(run({"terminal"}), 2);
}

TEST_F(CmdTerminalTest, GroupsAutoRebuildsTheAreasAndPrintsThem) {
    db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr) VALUES "
                     "('A23', 'ITA', 'EUR', 'MT', 'ESTATE'), ('B11', 'ITA', 'EUR', 'MT', 'Estate B')");
    db("02").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr) VALUES "
                     "('C01', 'EXP', 'USD', 'YD', 'EXPORT')");
    EXPECT_EQ(run({"terminal", "groups-auto"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "001 EXPORT | 02 C01 EXP USD/YD\n"
                          "002 ESTATE | 01 A23 ITA EUR/MT\n"
                          "002 ESTATE | 01 B11 ITA EUR/MT\n");
}

// A company whose price lists cannot be read keeps its stored areas; the
// others are rebuilt, and the command says which and fails.
TEST_F(CmdTerminalTest, GroupsAutoKeepsTheAreasOfACompanyThatCannotBeRead) {
    db("01").execute("INSERT INTO testata_listini (cod_list, raggr, divisa, um, desc_raggr) VALUES "
                     "('A23', 'ITA', 'EUR', 'MT', 'ESTATE')");
    ApriTerminale()->execute("INSERT INTO AreeDiVendita (Azienda, Codice, Descrizione, Collezione, Raggr, "
                             "Divisa, Um, Descr_Raggr) "
                             "VALUES ('01', '005', 'VECCHIA', 'B11', 'OLD', 'EUR', 'MT', 'VECCHIA'), "
                             "('02', '007', 'EXPORT', 'C01', 'EXP', 'USD', 'YD', 'EXPORT')");
    aziende_.erase("02");
    root_.write(std::string(kCartellaDati) + "\\Azienda02\\vorsep.mdb", "not a database");
    EXPECT_EQ(run({"terminal", "groups-auto"}), 1);
    EXPECT_EQ(out_.str(), "001 EXPORT | 02 C01 EXP USD/YD\n"
                          "002 ESTATE | 01 A23 ITA EUR/MT\n"
                          "rebuilt from their price lists: 01\n"
                          "kept as stored (price lists not read): 02\n");
    EXPECT_NE(err_.str().find("company 02"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace kaldu::terminal::test
