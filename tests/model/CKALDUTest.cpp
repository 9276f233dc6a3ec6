// The application object beyond what `kaldu info` shows: the search key,
// no-user mode, the current event chosen anew on every read, and shutdown.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Shell.h"
#include "model/Azienda.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/ConfigDb.h"
#include "model/Linea.h"
#include "model/Manifestazione.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

class CKALDUTest : public ApplicazioneTest {
protected:
    void SetUp() override {
        ApplicazioneTest::SetUp();
        db_->execute("INSERT INTO Aziende (Azienda) VALUES ('01'), ('02')");
        db_->execute(
            "INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20250101'), (2, '20250201')");
    }
    std::string ini(const char* key) {
        return platform::readIniString(platform::resolvePath(kIni), "GENERAL", key, "<missing>");
    }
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

// A value the settings file cannot hold is refused while the other keys are
// written: the end of the process names the keys left out and says that
// the others were saved.
TEST_F(CKALDUTest, TheEndNamesTheSettingsNotSavedAndSaysTheOthersWere) {
    auto& app = Applicazione();
    app.FileINI()->AppCodiceLinea = "U1\nU2";
    app.FileINI()->AppCodiceLDAP = std::string("W\0X", 3);
    app.FileINI()->AppNumeroCopie = 7;
    try {
        ChiudiApplicazione();
        ADD_FAILURE() << "the refused keys were not reported";
    } catch (const Error& e) {
        const std::string motivo = e.what();
        EXPECT_NE(motivo.find("CodiceLinea, CodiceLDAP were not saved"), std::string::npos) << motivo;
        EXPECT_NE(motivo.find("every other setting was saved"), std::string::npos) << motivo;
        EXPECT_EQ(motivo.find("could not be saved"), std::string::npos) << motivo;
    }
    EXPECT_EQ(ini("NumeroCopie"), "7");
    EXPECT_EQ(ini("CodiceLinea"), "<missing>");
}

// The renewal of the application object (after an import) says on stderr
// that the object it replaces could not save its settings, the current
// company among them, and goes on with a new object.
TEST_F(CKALDUTest, RenewingSaysASettingsSaveThatFailed) {
    namespace fs = std::filesystem;
    root_.write(kIni, "[GENERAL]\r\nAzienda=001\r\nCodiceDitta=01\r\n");
    const auto file = platform::resolvePath(kIni);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto& app = Applicazione();
    app.Azienda(app.Aziende()->Item("02"));
    std::ostringstream errore;
    auto* prima = std::cerr.rdbuf(errore.rdbuf());
    EXPECT_NO_THROW(RinnovaApplicazione());
    std::cerr.rdbuf(prima);
    EXPECT_NE(errore.str().find("the settings could not be saved: "), std::string::npos) << errore.str();
    EXPECT_NE(errore.str().find("read-only"), std::string::npos) << errore.str();
    EXPECT_EQ(ini("Azienda"), "001");
}

TEST_F(CKALDUTest, TheSettingsLanguageBecomesTheCurrentLanguage) {
    root_.write(kIni, "[GENERAL]\r\nLingua= 3\r\n");
    Applicazione();
    EXPECT_EQ(core::G().LinguaCorrente, 3);
}

// The export path and barcode lengths of the mobile-app export come from
// the settings at start-up; with the mobile export off the path is a blank.
TEST_F(CKALDUTest, StartUpFillsTheMobileExportSettings) {
    struct Case {
        const char* ini;
        std::vector<std::string> globali;  // path, then article, colour, customer, list, series lengths
    } cases[] = {
        {"IOSDevice=True\r\nPathApache=C:\\www\\kaldu.xml\r\nIOSLungBarcodeArticolo=8\r\n"
         "IOSLungBarcodeColore=5\r\nIOSLungBarcodeCliente=6\r\nIOSLungBarcodeListino=3\r\n"
         "IOSLungBarcodeSerie=4\r\n",
         {"C:\\www\\kaldu.xml", "8", "5", "6", "3", "4"}},
        {"IOSDevice=False\r\nPathApache=C:\\www\\kaldu.xml\r\n", {" ", " ", " ", " ", " ", " "}},
    };
    for (const auto& c : cases) {
        core::ResetGlobals();
        core::G().ModalitaSilenziosa = true;
        root_.write(kIni, std::string("[GENERAL]\r\n") + c.ini);
        Applicazione();
        const auto& g = core::G();
        const std::vector<std::string> letti = {g.PercorsoEsportazioneXml, g.LunghezzaBarcodeArticolo,
                                                g.LunghezzaBarcodeColore,  g.LunghezzaBarcodeCliente,
                                                g.LunghezzaBarcodeListino, g.LunghezzaBarcodeSerie};
        EXPECT_EQ(letti, c.globali) << c.ini;
    }
}

// A caller may store none in place of a list; every use of it is then a
// failed step, skipped, never a dereference of an empty pointer.
TEST_F(CKALDUTest, ListsReplacedByNoneAreSkippedNotDereferenced) {
    db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
    auto& app = Applicazione();
    const auto corrente = app.Manifestazione();
    ASSERT_TRUE(corrente);
    app.Manifestazioni(nullptr);
    EXPECT_EQ(app.Manifestazione(), corrente);  // both steps skipped: the held event stays
    app.Manifestazione(nullptr);
    EXPECT_EQ(app.Manifestazione(), nullptr);
    app.Aziende(nullptr);
    app.FileINI(nullptr);
    core::ResetGlobals();  // shutdown with nothing to save runs through
}

// Start-up reads every table once on one connection: the number of times
// it opens the configuration database does not grow with the companies and
// events, whose lines and participations are all loaded.
TEST_F(CKALDUTest, StartUpOpensTheConfigurationAHandfulOfTimes) {
    for (int i = 3; i <= 40; ++i) {
        const std::string codice = (i < 10 ? "0" : "") + std::to_string(i);
        db_->execute("INSERT INTO Aziende (Azienda) VALUES (?)", {codice});
        db_->execute("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (?, '20250301')", {i});
    }
    db_->execute("INSERT INTO LineeAzienda SELECT Azienda, Azienda, 'linea' FROM Aziende");
    db_->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                 "DescrizioneCollezione) SELECT Manifestazione, '01', '01', 'C1', 'x' FROM Manifestazioni");
    core::G().ModalitaSilenziosa = true;
    const auto prima = apertureConfigurazione();
    auto& app = Applicazione();
    app.Manifestazione();
    const auto dopoAvvio = apertureConfigurazione();
    EXPECT_LE(dopoAvvio - prima, 4);

    ASSERT_EQ(app.Aziende()->Count(), 40);
    for (const auto& a : *app.Aziende()) {
        ASSERT_EQ(a->Linee()->Count(), 1) << a->Azienda;
        EXPECT_EQ(a->Linee()->Item(1)->Linea, a->Azienda);
    }
    ASSERT_EQ(app.Manifestazioni()->Count(), 40);
    for (const auto& m : *app.Manifestazioni())
        EXPECT_EQ(m->AziendeManifestazione()->Count(), 1) << m->codice;
    EXPECT_EQ(apertureConfigurazione(), dopoAvvio);  // everything was loaded at start-up
}

// A new root with no drive folder at all: start-up makes the folders it
// needs and copies both templates at the first start, also in no-user mode.
TEST(CKALDUStartUp, FirstStartOnAnEmptyRootMakesFoldersAndDatabases) {
    for (const bool silenziosa : {true, false}) {
        test::TempRoot root;
        core::ResetGlobals();
        core::ShellDiProva shell;
        core::ScopedShell scoped{shell};
        core::G().ModalitaSilenziosa = silenziosa;
        Applicazione();
        EXPECT_TRUE(platform::FileExists("c:\\vorsep\\kaldu2000\\configurazione.mdb")) << silenziosa;
        EXPECT_TRUE(platform::FileExists("c:\\vorsep\\kaldu2000\\terminal.mdb")) << silenziosa;
        // The database copied is the one start-up reads: the event table is
        // there, empty, so the active-event check found nothing to refuse.
        EXPECT_TRUE(Applicazione().IsManifestazioneAttiva());
        EXPECT_TRUE(Applicazione().Aziende()->lastError() == std::nullopt) << silenziosa;
        core::ResetGlobals();
    }
}

}  // namespace
}  // namespace kaldu::model
