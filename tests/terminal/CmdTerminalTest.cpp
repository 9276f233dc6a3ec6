// `kaldu terminal`: the overlap check says what it found, a failed
// preparation sends nothing, groups-auto prints the areas it wrote; a bad
// operation is bad usage.
#include "TerminalFixture.h"
#include "app/Command.h"
#include "platform/Files.h"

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

// The overlap check says what it found: the company, article, collections
// and terms of an overlap, or that there is none and how many companies
// were read; a company not read is named and fails the command.
TEST_F(CmdTerminalTest, CheckOverlapSaysWhatItFound) {
    EXPECT_EQ(run({"terminal", "check-overlap"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "overlap: company 01, article serial 100, collections A23 and B11, grouping ITA, "
                          "currency EUR, unit of measure MT, colour type 1, cost code 0\n");

    db("01").execute("UPDATE articoli_in_listino SET um = 'YD' WHERE cod_list = 'B11'");
    EXPECT_EQ(run({"terminal", "check-overlap"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "no overlap: no company of the event prices one article in two of its collections "
                          "under the same grouping, currency, unit of measure, colour type and cost code "
                          "(2 companies read)\n");

    aziende_.erase("02");
    root_.write(std::string(kCartellaDati) + "\\Azienda02\\vorsep.mdb", "not a database");
    EXPECT_EQ(run({"terminal", "check-overlap"}), 1);
    EXPECT_EQ(out_.str(), "no overlap in the companies read: none of them prices one article in two of its "
                          "collections under the same grouping, currency, unit of measure, colour type and "
                          "cost code (1 company read)\n");
    EXPECT_NE(err_.str().find("kaldu terminal: company 02: price rows not read"), std::string::npos)
        << err_.str();

    EXPECT_EQ(run({"terminal", "bogus"}), 2);
    EXPECT_EQ(run({"terminal"}), 2);
}

// A load whose preparation failed sends nothing, says so with the reason
// and exits 1 with the reason on stderr.
TEST_F(CmdTerminalTest, ALoadWhosePreparationFailedSendsNothingAndSaysWhy) {
    prezzoFuoriMisura();
    EXPECT_EQ(run({"terminal", "serial"}), 1);
    EXPECT_TRUE(transfer_.calls().empty());
    EXPECT_EQ(out_.str(), "");
    const std::string err = err_.str();
    EXPECT_NE(err.find("Trasferimento non riuscito:"), std::string::npos) << err;
    EXPECT_EQ(err.find("Trasferimento Terminato."), std::string::npos) << err;
    EXPECT_NE(err.find("kaldu terminal: company 01: Prezzi not copied"), std::string::npos) << err;
    EXPECT_FALSE(platform::FileExists(std::string(kCartellaDati) + "\\TMP\\R0.dat"));
}

// A preparation that a company database stops keeps the terminal database
// of the last good one, so the mobile export that reads its prices still
// publishes them; an export that cannot read the mobile company publishes
// nothing and leaves the file the mobile application loads as it was.
TEST_F(CmdTerminalTest, AFailedPreparationOrExportLeavesWhatWasPublished) {
    root_.write(std::string(kCartellaDati) + "\\Kaldu.ini",
                "[GENERAL]\r\nIOSDevice=True\r\nPathApache=C:\\www\\kaldu.xml\r\nIOSAziendaMobile=01\r\n"
                "IOSLungBarcodeArticolo=6\r\nIOSLungBarcodeColore=5\r\nIOSLungBarcodeCliente=6\r\n"
                "IOSLungBarcodeListino=3\r\nIOSLungBarcodeSerie=4\r\n");
    root_.makeFolder("C:\\www");
    aree();
    config_->execute("INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione) VALUES "
                     "('01', 1)");
    // The mobile file reads these as texts: a field without a value would end its section.
    for (const char* c : {"descrizione2", "peso",  "peso2", "peso_oz", "altezza", "altezza2", "altezza_yd",
                          "perc1",        "perc2", "perc3", "perc4",   "perc5",   "perc6",    "comp1",
                          "comp2",        "comp3", "comp4", "comp5",   "comp6",   "titolo"})
        db("01").execute(std::string("UPDATE articoli SET ") + c + " = ''");
    db("01").execute("UPDATE colori SET des_colore = ''");
    db("01").execute("UPDATE CodiciCosto SET Costo_ing = '', Costo_ted = '', Costo_fra = '', Costo_spa = ''");
    const auto prezzi = [&] {
        const std::string xml = root_.read("C:\\www\\kaldu.xml");
        std::size_t n = 0;
        for (auto p = xml.find("<Prezzo "); p != std::string::npos; p = xml.find("<Prezzo ", p + 1))
            ++n;
        return n;
    };
    ASSERT_EQ(run({"terminal", "prepare"}), 0) << err_.str();
    ASSERT_EQ(run({"export-mobile"}), 0) << err_.str();
    const std::size_t pubblicati = prezzi();
    ASSERT_GT(pubblicati, 0u);
    const auto prezziTerminale = [&] {
        return kaldu::test::rowsText(*storage::Database::open(host("terminal.mdb")),
                                     "SELECT count(*) FROM Prezzi");
    };
    const std::string terminale = prezziTerminale();
    ASSERT_EQ(terminale, "4");

    // Company 02 cannot be read at all.
    aziende_.erase("02");
    root_.write(std::string(kCartellaDati) + "\\Azienda02\\vorsep.mdb", std::string(4096, 'x'));
    EXPECT_EQ(run({"terminal", "prepare"}), 1);
    EXPECT_NE(err_.str().find("kaldu terminal: terminal database not prepared, its old content kept: company "
                              "02: database not read"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(prezziTerminale(), terminale);
    EXPECT_EQ(run({"export-mobile"}), 0) << err_.str();
    EXPECT_EQ(prezzi(), pubblicati);

    // The mobile company itself cannot be read.
    const std::string prima = root_.read("C:\\www\\kaldu.xml");
    aziende_.erase("01");
    root_.write(std::string(kCartellaDati) + "\\Azienda01\\vorsep.mdb", std::string(4096, 'x'));
    EXPECT_EQ(run({"export-mobile"}), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("kaldu export-mobile: nothing was published"), std::string::npos) << err_.str();
    EXPECT_EQ(root_.read("C:\\www\\kaldu.xml"), prima);
    EXPECT_FALSE(platform::FileExists(std::string(kCartellaDati) + "\\TMP\\kaldu.xml"));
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
