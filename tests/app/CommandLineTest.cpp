// What every command shares: help that touches no data root, one form of
// bad usage (exit 2, the argument named), one refusal of a company that is
// not configured, a data root whose companies cannot be read reported with
// the engine's reason, and message boxes whose lines stay lines.
#include "app/Command.h"
#include "app/TerminalProgress.h"
#include "platform/Paths.h"
#include "platform/Printer.h"
#include "samples/Campioni.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/TempRoot.h"

#include <QByteArray>
#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

class CommandLineTest : public test::TempRootTest {
protected:
    int run(std::vector<std::string> args, std::vector<std::string> globali = {}) {
        out.str("");
        err.str("");
        globali.insert(globali.begin(), {"--root", root_.path().string()});
        args.insert(args.begin(), globali.begin(), globali.end());
        return RunCommandLine(args, out, err);
    }
    void campione() {
        ASSERT_EQ(run({"init"}), 0) << err.str();
        ASSERT_EQ(run({"setup-sample"}), 0) << err.str();
    }
    // What the checks list, which the sample data lack: a customer of
    // company 01 in a sales area no price list has (check 0), a price of a
    // priced article in a price list with no header (1), a price of no
    // article (3), a header of a price list with no price of its articles
    // (5), an article without prices (6).
    void righePerIControlli() {
        auto db =
            storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb"));
        db->execute("INSERT INTO Clienti (cliente, ragione_sociale1, area_vend, div_abi) "
                    "VALUES ('C999', 'Senza listini', 'ZZZ', 'EUR')");
        db->execute("INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
                    "codi_costo, prezzo) SELECT 'ZZZZZ', 'ZZZ', 'EUR', 'MT', min(a.serial), ' ', ' ', '1,00' "
                    "FROM articoli a JOIN articoli_in_listino l ON a.serial = l.serial");
        db->execute("INSERT INTO articoli_in_listino (cod_list, raggr, divisa, um, serial, tipo_colore, "
                    "codi_costo, prezzo) VALUES ('ZZZZZ', 'ZZZ', 'EUR', 'MT', 999999, ' ', ' ', '1,00')");
        db->execute("INSERT INTO Testata_Listini (Cod_List, Raggr, Divisa, um, desc_raggr) "
                    "SELECT min(cod_list), 'YYY', 'EUR', 'MT', 'Senza prezzi' FROM articoli_in_listino "
                    "WHERE cod_list <> 'ZZZZZ'");
        db->execute("INSERT INTO Articoli (Articolo, Serial, Descrizione) VALUES ('SENZAPREZZO', 888888, "
                    "'Senza prezzi')");
    }
    std::ostringstream out, err;
};

TEST_F(CommandLineTest, HelpTouchesNoDataRoot) {
    std::filesystem::remove_all(root_.path());
    for (const auto& c : Commands()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({c.name, "--help"}), 0) << err.str();
        EXPECT_EQ(out.str().rfind(std::string("usage: kaldu [--root DIR] [--answers LIST] ") + c.name, 0), 0u)
            << out.str();
        EXPECT_EQ(run({"help", c.name}), 0) << err.str();
    }
    EXPECT_EQ(run({"load-host-file", "--company", "01", "--help"}), 0);
    EXPECT_NE(out.str().find("staging folder"), std::string::npos) << out.str();
    EXPECT_EQ(run({"window", "--help"}), 0);
    EXPECT_NE(out.str().find("  frmPiePagina --company CODE\n"), std::string::npos) << out.str();
    // The settings keys as the settings file spells them.
    EXPECT_EQ(run({"verify", "--help"}), 0);
    EXPECT_NE(out.str().find("(ImportPath, ImportZipFormat)"), std::string::npos) << out.str();
    // "-h" is "--help" before the command too.
    EXPECT_EQ(run({"--help"}), 0);
    const std::string aiuto = out.str();
    EXPECT_EQ(run({"-h"}), 0) << err.str();
    EXPECT_EQ(out.str(), aiuto);
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(std::filesystem::exists(root_.path()));

    ASSERT_EQ(RunCommandLine({"--help"}, out, err), 0);
    for (const char* voce : {"--root DIR", "KALDU_ROOT", "--answers LIST", "6 Yes", "Exit status"})
        EXPECT_NE(out.str().find(voce), std::string::npos) << voce;
    EXPECT_NE(out.str().find("\n  help [COMMAND]\n"), std::string::npos) << out.str();
}

// "-h" and "--help" ask for help where an option may stand; after an option
// that takes a value they are that value, for the commands and the windows
// alike.
TEST_F(CommandLineTest, HelpIsAskedWhereAnOptionStandsNotInAValue) {
    campione();
    root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
    storage::CreateFromSchema("vorsep",
                              platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb"));
    struct Caso {
        std::vector<std::string> argv;
        bool aiuto;
    } casi[] = {
        {{"search", "--company", "01", "--name", "-h"}, false},
        {{"search", "--company", "01", "--name", "--help"}, false},
        {{"search", "--company", "01", "--keyrag", "-h", "--initial"}, false},
        {{"report", "labels", "articles", "--company", "01", "--article", "-h"}, false},
        {{"link-params", "--company", "-h"}, false},
        {{"window", "frmStampaControlli", "--check", "-h"}, false},
        {{"window", "frmClientiTrovati", "--name", "--help"}, false},
        {{"search", "--company", "01", "--all", "-h"}, true},
        {{"search", "--company", "01", "--name", "X", "--initial", "--help"}, true},
        {{"check", "-h"}, true},
        {{"environment", "--help"}, true},
        {{"window", "frmStampaControlliL", "--check", "-h"}, true},
        {{"window", "frmClientiTrovati", "--initial", "-h"}, true},
        {{"window", "Param", "--company", "01", "--help"}, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(::testing::PrintToString(c.argv));
        const int rc = run(c.argv);
        EXPECT_EQ(out.str().rfind("usage: kaldu", 0) == 0, c.aiuto) << out.str() << err.str();
        if (c.aiuto) {
            EXPECT_EQ(rc, 0);
        }
    }
    // The value was taken: the search ran on it, the label row holds it.
    EXPECT_EQ(run({"search", "--company", "01", "--name", "-h"}), 0) << err.str();
    EXPECT_EQ(err.str(), "kaldu search: no customers found\n");
    EXPECT_EQ(run({"report", "labels", "articles", "--company", "01", "--article", "--help"}), 0)
        << err.str();
    auto lavoro = storage::Database::open(platform::resolvePath("c:\\vorsep\\kaldu2000\\report\\workdb.mdb"));
    EXPECT_EQ(test::rowsText(*lavoro, "SELECT TRIM(Articolo) FROM TR_Etichette"), "--help");

    // `help` is a command with its own help, and says what is wrong.
    EXPECT_EQ(run({"help", "help"}), 0) << err.str();
    EXPECT_EQ(out.str().rfind("usage: kaldu [--root DIR] [--answers LIST] help [COMMAND]\n", 0), 0u)
        << out.str();
    EXPECT_EQ(run({"help", "search", "extra"}), 2);
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), "kaldu help: unexpected argument 'extra'");
    EXPECT_EQ(out.str(), "");
}

TEST_F(CommandLineTest, BadUsageNamesTheArgumentAndExitsTwo) {
    campione();
    struct Caso {
        std::vector<std::string> argv;
        const char* named;  // in the first line of stderr
    } casi[] = {
        {{"check", "7", "--company", "01"}, "'7' is not a check"},
        {{"check", "--company", "01"}, "the check number N"},
        {{"check", "1", "--company"}, "--company needs a value"},
        {{"info", "--bogus"}, "unknown option '--bogus'"},
        {{"init", "extra"}, "unexpected argument 'extra'"},
        {{"import", "ANAGRAFICI", "--company", "01"}, "--source PATH is needed"},
        {{"import", "FATTURE", "--company", "01", "--source", "/x"}, "not 'FATTURE'"},
        {{"verify", "--source", "/x"}, "--company CODE is needed"},
        {{"import", "ANAGRAFICI", "--company", "01", "--source", ""},
         "--source needs a path, not an empty value"},
        {{"import", "ANAGRAFICI", "--company", "", "--source", "/x"}, "--company needs a company code"},
        {{"verify", "--company", "01", "--source", ""}, "--source needs a path, not an empty value"},
        {{"report", "areas", "--company", "01", "--extra"}, "unknown option '--extra'"},
        {{"report", "labels", "articles", "--company", "01", "--rows", "-1"}, "--rows takes a whole number"},
        {{"report", "labels", "articles", "--company", "01", "--copies", "x"},
         "--copies takes a whole number"},
        {{"report", "labels"}, "labels needs articles"},
        {{"copy-from-event", "themes", "--company", "01", "--event", "1"}, "--event goes with all only"},
        {{"copy-from-event", "all", "--company", "01", "--event", "0"}, "--event takes a whole number"},
        {{"environment", "create", "--zip"}, "unknown option '--zip'"},
        {{"environment", "create", "--company", ""}, "--company needs a company code"},
        {{"window", "frmParametri", "--company", ""}, "--company needs a company code"},
        {{"window", "frmClientiTrovati", "--company", "", "--name", "X"}, "--company needs a company code"},
        {{"terminal", "dance"}, "no operation is named 'dance'"},
        {{"terminal", "prepare", "now"}, "unexpected argument 'now'"},
        {{"link-params", "--company", "01", "--set", "Nope=1"}, "no link parameter is named 'Nope'"},
        {{"link-params", "--company", "01", "--set", "Stagione"}, "--set takes NAME=VALUE"},
        {{"load-host-file", "--company", "01", "nosuch"}, "no loader reads 'nosuch'"},
        {{"load-host-file", "a101"}, "--company CODE is needed"},
        {{"search", "--company", "01"}, "at least one criterion"},
        {{"warehouse", "--company", "01", "--host-port", "0"}, "--host-port takes a whole number"},
        {{"warehouse-replay", "--db"}, "--db needs a value"},
        {{"warehouse-replay", "--db", "", "replies.txt"}, "--db needs a path, not an empty value"},
        {{"window", "frmManifestazione", "--event", "x"}, "--event takes a whole number"},
        {{"window", "frmPiePagina"}, "--company CODE is needed"},
        {{"window", "frmOptStampa", "--company"}, "--company needs a value"},
        {{"window", "frmNewClient", "--serial", "abc"}, "--serial takes a whole number"},
        {{"window", "frmControlli", "--check", "9"}, "--check takes a whole number from 0 to 6"},
        {{"window", "frmStampaControlli", "--column", "-2"}, "--column takes a whole number"},
        {{"window", "frmAttesa", "--grab", "/nonexistent/x.png"}, "--grab: the folder /nonexistent"},
        {{"window", "frmAttesa", "--grab", ""}, "--grab needs a path, not an empty value"},
        {{"window", "frmOperatore", "--event", "1"}, "unknown option '--event'"},
        {{"window", "frmNessuna"}, "unknown window frmNessuna"},
        {{"help", "nosuch"}, "no command is named 'nosuch'"},
        {{"nosuch"}, "unknown command 'nosuch'"},
        {{"-x"}, "unknown option '-x'"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.argv.front() + " " + (c.argv.size() > 1 ? c.argv[1] : ""));
        EXPECT_EQ(run(c.argv), 2);
        const std::string prima = err.str().substr(0, err.str().find('\n'));
        EXPECT_NE(prima.find(c.named), std::string::npos) << err.str();
        EXPECT_EQ(prima.rfind("kaldu", 0), 0u) << err.str();
        EXPECT_NE(err.str().find("usage: kaldu"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// Every command and window that takes --company, on company `codice`.
std::vector<std::vector<std::string>> conAzienda(const std::string& codice, const std::string& cartella) {
    return {
        {"archive-from-warehouse", "--company", codice},
        {"check", "0", "--company", codice},
        {"copy-from-event", "customers", "--company", codice},
        {"copy-from-event", "all", "--company", codice},
        {"environment", "import", "--company", codice},
        {"import", "ANAGRAFICI", "--company", codice, "--source", cartella},
        {"verify", "--company", codice, "--source", cartella},
        {"link-params", "--company", codice},
        {"load-host-file", "--company", codice, "a101"},
        {"report", "areas", "--company", codice},
        {"report", "labels", "articles", "--company", codice},
        {"search", "--company", codice, "--name", "X"},
        {"warehouse", "--company", codice},
        {"window", "Param", "--company", codice},
        {"window", "frmAzienda", "--company", codice},
        {"window", "frmClientiTrovati", "--company", codice},
        {"window", "frmControlli", "--company", codice},
        {"window", "frmNewClient", "--company", codice},
        {"window", "frmOptStampa", "--company", codice},
        {"window", "frmParametri", "--company", codice},
        {"window", "frmPiePagina", "--company", codice},
        {"window", "frmStampaControlli", "--company", codice},
        {"window", "frmStampaControlliL", "--company", codice},
    };
}

// An empty company code would read as "not given" (every company, the
// current one) or as a company that is not configured: it is bad usage,
// named the same way by every command and window.
TEST_F(CommandLineTest, AnEmptyCompanyIsBadUsageEverywhere) {
    campione();
    std::vector<std::vector<std::string>> casi = conAzienda("", root_.path().string());
    // Blanks are no code either: trimmed, they would read as "not given".
    for (auto argv : conAzienda(" \t", root_.path().string()))
        casi.push_back(std::move(argv));
    for (const auto& argv : casi) {
        SCOPED_TRACE(::testing::PrintToString(argv));
        EXPECT_EQ(run(argv), 2) << err.str();
        EXPECT_NE(err.str().find("--company needs a company code, not an empty value\n"), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find("usage: kaldu"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // An empty search criterion searches for nothing, in the window as in
    // the command.
    for (const std::string& nome : {"--name", "--keyrag", "--ipod"}) {
        for (const std::vector<std::string>& argv :
             {std::vector<std::string>{"search", "--company", "01", nome, ""},
              std::vector<std::string>{"search", "--company", "01", "--line", "L", nome, ""},
              std::vector<std::string>{"window", "frmClientiTrovati", "--company", "01", nome, ""}}) {
            SCOPED_TRACE(::testing::PrintToString(argv));
            EXPECT_EQ(run(argv), 2) << err.str();
            EXPECT_NE(err.str().find(nome + " needs a text to search for"), std::string::npos) << err.str();
            EXPECT_EQ(out.str(), "");
        }
    }
}

TEST_F(CommandLineTest, ACompanyNotConfiguredIsRefusedTheSameWayEverywhere) {
    campione();
    for (const auto& argv : conAzienda("99", root_.path().string())) {
        SCOPED_TRACE(argv.front() + " " + argv[1]);
        EXPECT_EQ(run(argv), 1);
        EXPECT_EQ(err.str(), "kaldu " + argv.front() + ": company 99 is not configured\n");
        EXPECT_EQ(out.str(), "");
    }
    // Nothing was written for it.
    auto lavoro = storage::Database::open(platform::resolvePath("c:\\vorsep\\kaldu2000\\report\\workdb.mdb"));
    EXPECT_EQ(test::rowsText(*lavoro, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'TR_Etichette'"), "0");
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\system.net\\99dwhnt.ini")));
}

// A data root whose companies cannot be read is no root without companies:
// every command says why, with the engine's number, and fails.
TEST_F(CommandLineTest, ADataRootThatCannotBeReadIsReportedWithTheEnginesReason) {
    campione();
    const auto cartella = platform::resolvePath("C:\\VORSEP\\KALDU2000");
    struct Guasto {
        const char* nome;
        void (*rompi)(const std::filesystem::path& cartella);
        const char* errore;
    } guasti[] = {
        {"a database file that is not a database",
         [](const std::filesystem::path& c) {
             std::ofstream(platform::resolveRelative(c, "Configurazione.mdb"), std::ios::trunc)
                 << "not a database";
         },
         "(error 3343)"},
        {"a file where the data folder must be",
         [](const std::filesystem::path& c) {
             std::filesystem::remove_all(c);
             std::ofstream(c) << "not a folder";
         },
         "(error 3024)"},
    };
    const std::vector<std::vector<std::string>> comandi = {
        {"check", "0", "--company", "01"},
        {"search", "--company", "01", "--name", "X"},
        {"import", "ANAGRAFICI", "--company", "01", "--source", root_.path().string()},
        {"verify", "--company", "01", "--source", root_.path().string()},
        {"terminal", "denso"},
        {"environment", "import"},
        {"window", "frmOperatori"},
    };
    for (const auto& g : guasti) {
        SCOPED_TRACE(g.nome);
        g.rompi(cartella);
        for (const auto& argv : comandi) {
            SCOPED_TRACE(argv.front());
            // A window prepares the fixed folders first, and says so when one is a file.
            if (argv.front() == "window" && &g != &guasti[0])
                continue;
            EXPECT_EQ(run(argv, {"--answers", "1"}), 1);
            EXPECT_NE(err.str().find("kaldu " + argv.front() + ": the companies cannot be read"),
                      std::string::npos)
                << err.str();
            EXPECT_NE(err.str().find(g.errore), std::string::npos) << err.str();
            EXPECT_EQ(err.str().find("not configured"), std::string::npos) << err.str();
        }
    }
    // info, which reads the fixed folders first, says what it could not make.
    EXPECT_EQ(run({"info"}), 1);
    EXPECT_NE(err.str().find("kaldu info: cannot make C:\\VORSEP\\KALDU2000"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(CommandLineTest, MessagesSayWhatIsWrongOnLinesOfTheirOwn) {
    campione();
    const auto mancante = root_.path() / "nessuna";
    EXPECT_EQ(run({"import", "ANAGRAFICI", "--company", "01", "--source", mancante.string()}), 1);
    EXPECT_NE(err.str().find("the source folder " + mancante.string() + " does not exist"), std::string::npos)
        << err.str();

    // The box of the missing files: one file a line; the summary names them.
    const auto vuota = root_.path() / "vuota";
    std::filesystem::create_directories(vuota);
    EXPECT_EQ(run({"verify", "--company", "01", "--source", vuota.string()}, {"--answers", "no"}), 1);
    EXPECT_EQ(err.str().find('\r'), std::string::npos);
    EXPECT_NE(err.str().find("\nA050 - Pagamenti\nA051 - Rese\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("are missing: A050, A051"), std::string::npos) << err.str();

    // The box that refuses a fetch: one reason a line.
    const auto doppi = root_.path() / "doppi";
    std::filesystem::create_directories(doppi);
    for (const char* nome : {"a101", "A101", "a300", "A300"})
        std::ofstream(doppi / nome) << "x";
    EXPECT_EQ(
        run({"import", "ANAGRAFICI", "--company", "01", "--source", doppi.string()}, {"--answers", "no"}), 1);
    EXPECT_EQ(err.str().find('\r'), std::string::npos);
    EXPECT_NE(err.str().find("case-folded\nA300: another file"), std::string::npos) << err.str();
}

// A run that fails says why on stderr, whatever else it printed: closed
// windows, companies whose operation failed.
TEST_F(CommandLineTest, EveryFailureSaysWhyOnStderr) {
    campione();
    const std::vector<std::vector<std::string>> casi = {
        {"environment", "import"},
        {"environment", "export", "--company", "01"},
        {"window", "frmClientiTrovati", "--company", "01"},
        {"window", "frmClientiTrovati", "--company", "01", "--name", "NESSUNO"},
        {"window", "frmAziendaManif"},
        {"window", "frmNewGruppo"},
        {"window", "frmOperatore"},
        {"window", "frmParametriCommerciale"},
        {"window", "frmCntArt"},
    };
    for (const auto& argv : casi) {
        SCOPED_TRACE(::testing::PrintToString(argv));
        EXPECT_EQ(run(argv), 1) << out.str();
        EXPECT_NE(err.str().find("kaldu " + argv.front() + ": "), std::string::npos) << err.str();
        // A list closed without a choice hands back no customer, not an empty one.
        if (argv[1] == "frmClientiTrovati")
            EXPECT_EQ(out.str(), "");
    }
}

// The check-results windows open on a check they run themselves, so that
// printing one needs no work table left by another command.
TEST_F(CommandLineTest, TheCheckWindowsPrintTheResultOfTheCheckTheyRun) {
    campione();
    const auto host = root_.path() / "host";
    samples::ScriviCampioni(host);
    ASSERT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", host.string()}), 0) << err.str();
    righePerIControlli();

    const auto pdf = root_.path() / "controlli.pdf";
    qputenv("KALDU_PRINTER", ("pdf:" + pdf.string()).c_str());
    const int esito = run({"window", "frmStampaControlli", "--company", "01", "--check", "0", "--print"});
    const std::string stampato = out.str();
    const int esitoL = run({"window", "frmStampaControlliL", "--company", "01", "--check", "--print"});
    qunsetenv("KALDU_PRINTER");
    ASSERT_EQ(esito, 0) << err.str();
    EXPECT_NE(stampato.find("printed: " + pdf.string() + "\n"), std::string::npos) << stampato;
    EXPECT_GT(std::filesystem::file_size(pdf), 0U);
    EXPECT_EQ(esitoL, 0) << err.str();
    EXPECT_EQ(out.str(), "every order matches its sales area: no list to show\n");
    // The work table goes with the window, as after `kaldu check`.
    auto db = storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb"));
    EXPECT_EQ(test::rowsText(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'TMP_AC'"), "0");
}

// A check that finds nothing says so and opens no list: nothing to print,
// and no success of a print claimed.
TEST_F(CommandLineTest, ACheckThatFindsNothingPrintsNothing) {
    campione();
    const auto host = root_.path() / "host";
    samples::ScriviCampioni(host);
    ASSERT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", host.string()}), 0) << err.str();
    test::RecordingPrinter stampante;
    platform::ScopedPrinter scoped(stampante);
    // Every customer's sales area has its price lists: check 0 finds nothing.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"window", "frmStampaControlli", "--company", "01", "--check", "0",
                                   "--print"},
          {"window", "frmStampaControlli", "--company", "01", "--check", "0", "--column", "1", "--print"}}) {
        SCOPED_TRACE(::testing::PrintToString(argv));
        ASSERT_EQ(run(argv), 0) << err.str();
        EXPECT_EQ(out.str(), "Nessun errore riscontrato !!\n");
        EXPECT_TRUE(stampante.ops.empty());
    }
}

// Each check's list is printed under that check's title (the page, the
// document and so its file name), as the checks window gives it; the
// sales-area list keeps its own.
TEST_F(CommandLineTest, EachCheckIsPrintedUnderItsOwnTitle) {
    campione();
    const auto host = root_.path() / "host";
    samples::ScriviCampioni(host);
    ASSERT_EQ(run({"import", "COLLEZIONI", "--company", "01", "--source", host.string()}), 0) << err.str();
    righePerIControlli();
    const std::pair<const char*, const char*> casi[] = {
        {"0", "Controllo Aree Di Vendita"},
        {"1", "Controllo Prezzi Mancanti"},
        {"3", "Controllo Articoli non Codificati"},
        {"5", "Controllo Testate Listini senza righe Dettaglio"},
        {"6", "Controllo articoli non associati a listini"},
    };
    for (const auto& [numero, titolo] : casi) {
        SCOPED_TRACE(numero);
        test::RecordingPrinter stampante;
        platform::ScopedPrinter scoped(stampante);
        ASSERT_EQ(run({"window", "frmStampaControlli", "--company", "01", "--check", numero, "--print"}), 0)
            << err.str();
        EXPECT_NE(out.str().find(std::string("printed: recorded:") + titolo + "\n"), std::string::npos)
            << out.str();
        ASSERT_FALSE(stampante.texts().empty());
        EXPECT_EQ(stampante.texts().front(), titolo);
    }
    // A title given replaces the check's.
    test::RecordingPrinter stampante;
    platform::ScopedPrinter scoped(stampante);
    ASSERT_EQ(
        run({"window", "frmStampaControlli", "--company", "01", "--check", "3", "--title", "Mio", "--print"}),
        0)
        << err.str();
    EXPECT_NE(out.str().find("printed: recorded:Mio\n"), std::string::npos) << out.str();
}

// Progress is one line redrawn in place: a shorter text covers what is
// left of a longer one, and the end closes the line once.
TEST(TerminalProgressTest, RedrawsOneLineAndClosesIt) {
    std::ostringstream err;
    TerminalProgress progresso(err);
    progresso.sezione("ClientiFornitori", 3, 12);
    progresso.sezione("Agenti", 4, 12);
    progresso.fine();
    progresso.fine();
    EXPECT_EQ(err.str(), "\rsection 3 / 12: ClientiFornitori\rsection 4 / 12: Agenti          \n");
}

TEST_F(CommandLineTest, AFailedMobileExportPrintsNoResult) {
    campione();
    // The export path is a folder: the copy cannot be made.
    std::filesystem::create_directories(platform::resolvePath("C:\\VORSEP\\MOBILE\\kaldu.xml\\x"));
    EXPECT_EQ(run({"export-mobile"}, {"--answers", "1"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("kaldu export-mobile: "), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kaldu::app
