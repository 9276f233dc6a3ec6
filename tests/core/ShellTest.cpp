// The shell services: the current instance, the model-free defaults and
// the double's record.
#include "core/Globals.h"
#include "core/Shell.h"
#include "data/Schemas.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "storage/Value.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <string>

namespace kaldu::core {
namespace {

// Checks which shell instance is current, what the built-in shell does without an application
// behind it, and how the test double records and answers calls. Shell() returns the instance
// installed by the innermost ScopedShell, or the built-in one when there is none. Globals are
// reset around each test because some services take their input from them.
class ShellTest : public test::TempRootTest {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

TEST_F(ShellTest, ScopedShellSetsAndRestores) {
    ShellServices& predefinita = Shell();
    {
        ShellDiProva prova;
        ScopedShell usa(prova);
        EXPECT_EQ(&Shell(), &prova);
        {
            // Scopes nest: leaving this block must bring back prova, not the built-in shell.
            ShellDiProva altra;
            ScopedShell usaAltra(altra);
            EXPECT_EQ(&Shell(), &altra);
        }
        EXPECT_EQ(&Shell(), &prova);
    }
    EXPECT_EQ(&Shell(), &predefinita);
}

TEST_F(ShellTest, BuiltInShellRefusesWhatNeedsTheApplication) {
    ShellServices& shell = Shell();
    EXPECT_NO_THROW(shell.CompletaAvvio());
    int16_t tasto = 13;
    // The key code is passed as a variable so the test can see that the default handler leaves it
    // at 13.
    EXPECT_NO_THROW(shell.GestioneTastiForm({nullptr, "frmAzienda"}, tasto));
    EXPECT_EQ(tasto, 13);
    // EXPECT_THROW would check only the type of the exception; catching it here lets the test
    // check the error number too.
    try {
        shell.ContaAziende();
        FAIL() << "ContaAziende answered without an application";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::InvalidProcedureCall);
    }
    EXPECT_THROW(shell.CaricaParametriGenerali(1, "01"), Error);
    EXPECT_THROW(shell.FinestraZip(), Error);
}

TEST_F(ShellTest, PreparaArchiviMakesTheFixedFoldersAndTheTemplates) {
    Shell().PreparaArchivi();
    for (const char* cartella : {"c:\\vorsep", "c:\\vorsep\\kaldu2000", "c:\\windows"})
        EXPECT_TRUE(platform::FolderExists(cartella)) << cartella;
    for (const auto& modello : storage::Templates()) {
        // Templates without a schema are skipped, since no file can be expected for them.
        if (!data::schemaSql(modello.name))
            continue;  // a schema not written yet
        EXPECT_TRUE(platform::FileExists(modello.windowsPath)) << modello.name;
    }
    // A second start finds everything in place.
    EXPECT_NO_THROW(Shell().PreparaArchivi());
}

TEST_F(ShellTest, EseguiSqlRunsTheStatement) {
    const auto file = root_.path() / "prova.mdb";
    storage::Database::createEmpty(file, "CREATE TABLE T (X INTEGER);");
    auto db = storage::Database::open(file);
    Shell().EseguiSql(*db, "INSERT INTO T (X) VALUES (7)");
    EXPECT_EQ(db->openQuery("SELECT X FROM T").field(0).toInt(), 7);
    // A failing statement must reach the caller as an Error and not be swallowed.
    EXPECT_THROW(Shell().EseguiSql(*db, "INSERT INTO Manca VALUES (1)"), Error);

    ShellDiProva prova;
    prova.EseguiSql(*db, "DELETE FROM T");  // recorded only
    // The row inserted above is still there, so the double did not run the DELETE.
    EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM T").field(0).toInt(), 1);
    // With this flag set the double runs the statement as well as recording it, which is why two
    // calls are counted at the end.
    prova.eseguiSql = true;
    prova.EseguiSql(*db, "DELETE FROM T");
    EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM T").field(0).toInt(), 0);
    EXPECT_EQ(prova.chiamate("EseguiSql").size(), 2u);
}

TEST_F(ShellTest, TheDoubleRecordsCallsAndAnswersAsConfigured) {
    ShellDiProva prova;
    prova.numeroAziende = 3;
    prova.rispostaZip = 1;
    // FinestraZip takes no arguments; the double records these three globals as its arguments, so
    // they must be set before the call.
    G().ZipArchivio = "A:\\trasf.zip";
    G().ZipDestinazione = "C:\\VORSEP\\KALDU2000\\TMP01";
    G().ZipAzione = "EXT";
    EXPECT_EQ(prova.ContaAziende(), 3);
    EXPECT_EQ(prova.FinestraZip(), 1);
    prova.CaricaParametriStampa(4, "01", "02");
    ASSERT_EQ(prova.chiamate().size(), 3u);
    EXPECT_EQ(prova.chiamate()[1].argomenti,
              (std::vector<std::string>{"A:\\trasf.zip", "C:\\VORSEP\\KALDU2000\\TMP01", "EXT"}));
    // Arguments are recorded as text, so the number 4 is compared as "4".
    EXPECT_EQ(prova.chiamate()[2].argomenti, (std::vector<std::string>{"4", "01", "02"}));
}

}  // namespace
}  // namespace kaldu::core
