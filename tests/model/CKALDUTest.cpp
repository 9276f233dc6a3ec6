// The application object beyond what `kaldu info` shows: the search key,
// no-user mode, the current event chosen anew on every read, and shutdown.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace kaldu::model {
namespace {

constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";
constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";

TEST(GETKEYRAG, KeepsBlanksDigitsAndCapitals) {
    struct Case {
        const char* in;
        std::string key;
    } cases[] = {
        {"Tessile & C. s.r.l.", "TESSILE  C SRL"},
        {"", ""},
        {"àbc", "BC"},          // accented letters are dropped, not raised
        {"a@b_c[1]", "A@BC1"},  // 64..90 kept: the at sign and capitals
        {"  x9 ", "  X9 "},
    };
    for (const auto& c : cases) {
        const std::string k = CKALDU::GETKEYRAG(c.in);
        EXPECT_EQ(k.size(), 80u);
        EXPECT_EQ(k, c.key + std::string(80 - c.key.size(), ' ')) << c.in;
    }
    EXPECT_EQ(CKALDU::GETKEYRAG(std::string(100, 'a')), std::string(80, 'A'));
}

class CKALDUTest : public test::TempRootTest {
protected:
    void SetUp() override {
        core::ResetGlobals();
        root_.makeFolder("C:\\VORSEP\\KALDU2000");
        root_.makeFolder("c:\\windows");
        storage::EnsureTemplate("configurazione");
        storage::EnsureTemplate("terminal");
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfig));
        db_ = storage::Database::open(platform::resolvePath(kConfig));
        db_->execute("INSERT INTO Aziende (Azienda) VALUES ('01'), ('02')");
        db_->execute(
            "INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20250101'), (2, '20250201')");
    }
    void TearDown() override {
        core::ResetGlobals();
        db_.reset();
    }
    std::string ini(const char* key) {
        return platform::readIniString(platform::resolvePath(kIni), "GENERAL", key, "<missing>");
    }

    std::shared_ptr<storage::Database> db_;
    core::ShellDiProva shell_;
    core::ScopedShell scoped_{shell_};
};

TEST_F(CKALDUTest, NoUserModeRunsNoShellStepAndWritesNoSettings) {
    core::G().ModalitaSilenziosa = true;
    Applicazione();
    EXPECT_TRUE(shell_.chiamate("PreparaArchivi").empty());
    EXPECT_TRUE(shell_.chiamate("CompletaAvvio").empty());
    core::ResetGlobals();
    EXPECT_FALSE(platform::FileExists(kIni));
}

TEST_F(CKALDUTest, ShellStepsRunOnceEachAndShutdownSavesTheCompany) {
    auto& app = Applicazione();
    EXPECT_EQ(shell_.chiamate("PreparaArchivi").size(), 1u);
    EXPECT_EQ(shell_.chiamate("CompletaAvvio").size(), 1u);
    app.Azienda(app.Aziende()->Item("02"));
    core::ResetGlobals();
    EXPECT_EQ(ini("Azienda"), "002");
}

TEST_F(CKALDUTest, TheCurrentEventIsChosenAnewOnEveryRead) {
    db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    auto& app = Applicazione();
    ASSERT_TRUE(app.Manifestazione());
    EXPECT_EQ(app.Manifestazione()->codice, 1);
    app.Manifestazione(app.Manifestazioni()->Item("2"));  // lasts until the next read
    EXPECT_EQ(app.Manifestazione()->codice, 1);
}

TEST_F(CKALDUTest, ANegativeActiveCodeLeavesNoCurrentEventOnLaterReads) {
    db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (-1)");
    auto& app = Applicazione();
    EXPECT_FALSE(app.IsManifestazioneAttiva());
    EXPECT_EQ(app.Manifestazione(), nullptr);
    EXPECT_FALSE(app.IsManifestazioneAttiva());  // a read does not touch the flag
}

TEST_F(CKALDUTest, HeldObjectsAndTheParticipationMadeOnFirstRead) {
    auto& app = Applicazione();
    EXPECT_TRUE(app.Ordine());
    EXPECT_TRUE(app.mastro());
    EXPECT_TRUE(app.Parametri());
    EXPECT_TRUE(app.Cronometro());
    EXPECT_TRUE(app.FileINI());
    auto p = app.AziendaManifestazione();
    ASSERT_TRUE(p);
    EXPECT_EQ(app.AziendaManifestazione(), p);
    app.Ordine(nullptr);
    EXPECT_EQ(app.Ordine(), nullptr);
}

TEST_F(CKALDUTest, RenewingRunsShutdownThenStartUpAgain) {
    auto& app = Applicazione();
    app.Azienda(app.Aziende()->Item("02"));
    app.FileINI()->AppCodiceDitta = "02";
    db_->execute("INSERT INTO Aziende (Azienda) VALUES ('03')");
    auto& nuovo = RinnovaApplicazione();
    EXPECT_EQ(nuovo.Aziende()->Count(), 3);
    // The settings written by the old object's shutdown were read again.
    ASSERT_TRUE(nuovo.Azienda());
    EXPECT_EQ(nuovo.Azienda()->Azienda, "02");
}

}  // namespace
}  // namespace kaldu::model
