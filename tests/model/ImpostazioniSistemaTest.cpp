// The system settings window's rules on a data root with its INI file: the
// home screen's import-kind rule, the settings round trip through the page
// and "Conferma" (with the application object built again once), the iOS
// device with its export path, "Chiudi" discarding what the page's buttons
// set, the refusals of the data folder and of values the file cannot hold,
// a save that fails, and a number of copies out of range.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Vb.h"
#include "model/CKALDU.h"
#include "model/ImpostazioniSistema.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedMessageBox.h"

#include <filesystem>
#include <functional>

namespace kaldu::model {
namespace {

constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";

TEST(ImpostazioniSistemaRegole, CopiesBoxTerminalTypesAndTheirControls) {
    const std::pair<const char*, int16_t> copie[] = {{"", 2},  {"0", 2},   {"-3", 2},  {"abc", 2},
                                                     {"5", 5}, {"12", 12}, {" 7 ", 7}, {"99999", 2}};
    for (const auto& [testo, atteso] : copie)
        EXPECT_EQ(CopieDaTesto(testo), atteso) << testo;
    // DATALOGIC MS, DENSO via infrarossi, PDA, DENSO via cavo
    const bool porta[] = {false, true, false, true};
    const bool operatori[] = {false, false, true, false};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(PortaVisibile(t), porta[t]) << t;
        EXPECT_EQ(OperatoriVisibile(t), operatori[t]) << t;
    }
}

class ImpostazioniSistemaTest : public ApplicazioneTest {
protected:
    void scriviIni(const std::string& righe) { root_.write(kIni, "[GENERAL]\r\n" + righe); }

    core::FileINI letto() {
        core::FileINI f(kIni);
        f.Load();
        return f;
    }

    // The window opened on the INI file as it stands: the home screen read.
    ImpostazioniSistema& apri() {
        Applicazione();
        finestra_.ShowDocument();
        shell_.azzera();
        return finestra_;
    }

    ImpostazioniSistema finestra_;
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    platform::ScriptedDesktop desktop_;
    platform::ScopedDesktop scopedDesktop_{desktop_};
    const LunghezzePredefinite predefinite_{"10", "4", "6", "3"};
};

TEST_F(ImpostazioniSistemaTest, AnUnknownImportKindDisablesTheSettingsIcon) {
    const std::pair<const char*, bool> casi[] = {{"0", true}, {"1", true}, {"5", false}, {"", false}};
    for (const auto& [tipo, attiva] : casi) {
        scriviIni(std::string("TipoImportazione=") + tipo + "\r\n");
        apri();
        EXPECT_EQ(finestra_.impostazioniAttive(), attiva) << tipo;
        EXPECT_EQ(core::G().TipoImportazioneCorrente, attiva ? core::Val(tipo) : 9) << tipo;
    }
}

TEST_F(ImpostazioniSistemaTest, AnUnknownSpeedAndZeroCopiesAreSavedAsTheDefaultsAndTheObjectIsBuiltOnce) {
    scriviIni(
        "Lingua=2\r\nTipoImportazione=1\r\nTipoTerm=4\r\nComPort=2\r\nComSpeed=4800\r\nNumeroCopie=0\r\n"
        "AppPath=C:\\VORSEP\\KALDU2000\r\nAzienda=003\r\n");
    auto& w = apri();
    const PaginaImpostazioni p = w.MostraImpostazioni({}, predefinite_);
    EXPECT_EQ(p.lingua, 2);
    EXPECT_EQ(p.importazione, 1);
    EXPECT_EQ(p.tipoTerm, 3);
    EXPECT_EQ(p.porta, 2);
    EXPECT_EQ(p.velocita, -1);
    EXPECT_EQ(p.copie, "2");
    EXPECT_EQ(p.pathDB, "C:\\VORSEP\\KALDU2000");
    EXPECT_FALSE(p.ios);

    core::G().ConfigurazioneAperta = true;
    const auto primaDi = core::G().ApplicazioneGlobale;
    ASSERT_TRUE(w.conferma(p));
    EXPECT_FALSE(core::G().ConfigurazioneAperta);
    EXPECT_NE(core::G().ApplicazioneGlobale, primaDi);
    EXPECT_EQ(shell_.chiamate("CompletaAvvio").size(), 1u);
    EXPECT_EQ(shell_.chiamate("PreparaArchivi").size(), 1u);
    const auto ini = letto();
    EXPECT_EQ(ini.AppComSpeed, "115200");
    EXPECT_EQ(ini.AppNumeroCopie, 2);
    EXPECT_EQ(ini.Lingua, 2);
    EXPECT_EQ(ini.AppTipoImportazione, 1);
    EXPECT_EQ(ini.AppTipoTerm, "4");
    EXPECT_EQ(ini.AppComPort, "2");
    EXPECT_FALSE(ini.AppIOSDevice);
    EXPECT_TRUE(box_.calls().empty());

    // A later opening shows what was saved.
    w.ShowDocument();
    PaginaImpostazioni dopo = w.MostraImpostazioni(p, predefinite_);
    EXPECT_EQ(dopo.velocita, 0);
    // The page's choices reach the file; none chosen keeps the value.
    dopo.lingua = 0;
    dopo.importazione = 0;
    dopo.tipoTerm = 1;
    dopo.porta = -1;
    dopo.velocita = 4;
    dopo.copie = "3";
    ASSERT_TRUE(w.conferma(dopo));
    const auto ancora = letto();
    EXPECT_EQ(ancora.Lingua, 2);
    EXPECT_EQ(ancora.AppTipoImportazione, 0);
    EXPECT_EQ(ancora.AppTipoTerm, "2");
    EXPECT_EQ(ancora.AppComPort, "2");
    EXPECT_EQ(ancora.AppComSpeed, "9600");
    EXPECT_EQ(ancora.AppNumeroCopie, 3);
}

// Each setting through the page and back: what the page shows, and what an
// unchanged "Conferma" saves.
TEST_F(ImpostazioniSistemaTest, SettingsRoundTripThroughThePage) {
    const struct {
        const char* ini;
        std::function<void(const PaginaImpostazioni&)> pagina;
        std::function<void(const core::FileINI&)> salvato;
    } casi[] = {
        {"ComSpeed=9600", [](auto& p) { EXPECT_EQ(p.velocita, 4); },
         [](auto& f) { EXPECT_EQ(f.AppComSpeed, "9600"); }},
        {"ComSpeed=0", [](auto& p) { EXPECT_EQ(p.velocita, 0); },
         [](auto& f) { EXPECT_EQ(f.AppComSpeed, "115200"); }},
        {"NumeroCopie=5", [](auto& p) { EXPECT_EQ(p.copie, "5"); },
         [](auto& f) { EXPECT_EQ(f.AppNumeroCopie, 5); }},
        {"Lingua=6", [](auto& p) { EXPECT_EQ(p.lingua, 6); }, [](auto& f) { EXPECT_EQ(f.Lingua, 6); }},
        {"Lingua=0", [](auto& p) { EXPECT_EQ(p.lingua, 1); }, [](auto& f) { EXPECT_EQ(f.Lingua, 1); }},
        {"TipoTerm=1", [](auto& p) { EXPECT_EQ(p.tipoTerm, 0); },
         [](auto& f) { EXPECT_EQ(f.AppTipoTerm, "1"); }},
        {"ComPort=3", [](auto& p) { EXPECT_EQ(p.porta, 3); }, [](auto& f) { EXPECT_EQ(f.AppComPort, "3"); }},
        {"TipoImportazione=0", [](auto& p) { EXPECT_EQ(p.importazione, 0); },
         [](auto& f) { EXPECT_EQ(f.AppTipoImportazione, 0); }},
        // No import option chosen saves 1.
        {"TipoImportazione=7", [](auto& p) { EXPECT_EQ(p.importazione, -1); },
         [](auto& f) { EXPECT_EQ(f.AppTipoImportazione, 1); }},
        {"IOSDevice=True\r\nPathApache=D:\\XML\\kaldu.xml\r\nIOSLungBarcodeArticolo=12\r\nIOSAziendaMobile="
         "03",
         [](auto& p) { EXPECT_TRUE(p.ios); },
         [](auto& f) {
             EXPECT_TRUE(f.AppIOSDevice);
             EXPECT_EQ(f.AppPathExportApache, "D:\\XML\\kaldu.xml");
             EXPECT_EQ(f.AppLungBarcodeArticolo, "12");
             EXPECT_EQ(f.AppAziendaMobile, "03");
         }},
        {"FontName=Arial\r\nFontSize=10\r\nFontBold=True\r\nAzienda=005", [](auto&) {},
         [](auto& f) {
             EXPECT_EQ(f.AppFontName, "Arial");
             EXPECT_EQ(f.AppFontSize, "10");
             EXPECT_TRUE(f.AppFontBold);
             EXPECT_EQ(core::Val(f.Azienda), 5);
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.ini);
        core::ResetGlobals();
        core::G().ModalitaSilenziosa = true;
        scriviIni(std::string(c.ini) + "\r\n");
        auto& w = apri();
        const PaginaImpostazioni p = w.MostraImpostazioni({}, predefinite_);
        c.pagina(p);
        ASSERT_TRUE(w.conferma(p));
        c.salvato(letto());
    }
    EXPECT_TRUE(box_.calls().empty());
}

TEST_F(ImpostazioniSistemaTest, TickingTheDeviceWithoutAPathAndCancellingUnticksIt) {
    scriviIni("IOSDevice=False\r\n");
    auto& w = apri();
    EXPECT_FALSE(w.clickIOS(true, predefinite_));
    EXPECT_FALSE(core::G().DispositivoIOSCorrente);
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].text, "Path XML Apache obbligatorio");
    EXPECT_EQ(desktop_.presetNames, std::vector<std::string>{"kaldu.xml"});
    // The four lengths that were no number took the parameter window's defaults.
    EXPECT_EQ(core::G().LunghezzaBarcodeArticolo, "10");
    EXPECT_EQ(core::G().LunghezzaBarcodeListino, "3");
    EXPECT_EQ(core::Trim(core::G().LunghezzaBarcodeSerie), "");
}

TEST_F(ImpostazioniSistemaTest, ChiudiAfterTickingTheDeviceLeavesTheFileAndTheGlobalsAsBefore) {
    scriviIni("IOSDevice=False\r\n");
    const std::string primaDelFile = root_.read(kIni);
    auto& w = apri();
    root_.makeFolder("D:\\XML");
    desktop_.saves.push_back((root_.path() / "d" / "XML" / "kaldu.xml").string());
    EXPECT_TRUE(w.clickIOS(true, predefinite_));
    EXPECT_EQ(core::G().PercorsoEsportazioneXml, "D:\\XML\\kaldu.xml");
    EXPECT_TRUE(core::G().DispositivoIOSCorrente);

    w.ShowDocument();  // "Chiudi"
    EXPECT_FALSE(core::G().DispositivoIOSCorrente);
    EXPECT_EQ(core::G().PercorsoEsportazioneXml, " ");
    EXPECT_EQ(core::Trim(core::G().LunghezzaBarcodeArticolo), "");
    EXPECT_EQ(root_.read(kIni), primaDelFile);
}

TEST_F(ImpostazioniSistemaTest, ANewExportFileMustLieInAnExistingFolderInsideTheRoot) {
    scriviIni("");
    auto& w = apri();
    root_.makeFolder("D:\\XML");
    const std::string dentro = (root_.path() / "d" / "XML" / "mobile.xml").string();
    const struct {
        std::string scelto;
        std::string atteso;
        bool messaggio;
    } casi[] = {
        {"", " ", false},                                                // cancelled
        {(root_.path() / "d" / "MANCA" / "k.xml").string(), " ", true},  // no such folder
        {"/tmp/fuori.xml", " ", true},                                   // outside the root
        {dentro, "D:\\XML\\mobile.xml", false},
    };
    for (const auto& c : casi) {
        box_.clear();
        core::G().PercorsoEsportazioneXml = " ";
        desktop_.saves = {c.scelto};
        EXPECT_EQ(w.CercaCartellaPC(), c.atteso) << c.scelto;
        EXPECT_EQ(box_.calls().size(), c.messaggio ? 1u : 0u) << c.scelto;
    }
    // The stored path is offered again.
    core::G().PercorsoEsportazioneXml = "D:\\XML\\mobile.xml";
    desktop_.presetNames.clear();
    EXPECT_EQ(w.CercaCartellaPC(), "D:\\XML\\mobile.xml");
    EXPECT_EQ(desktop_.presetNames, std::vector<std::string>{"mobile.xml"});
}

TEST_F(ImpostazioniSistemaTest, TheDataFolderIsChosenAsAWindowsPath) {
    scriviIni("");
    auto& w = apri();
    root_.makeFolder("E:\\DATI");
    desktop_.folders = {(root_.path() / "e" / "DATI").string(), "", "/tmp"};
    EXPECT_EQ(w.scegliCartellaDB("C:\\VORSEP\\KALDU2000"), "E:\\DATI");
    EXPECT_EQ(w.scegliCartellaDB("C:\\VORSEP\\KALDU2000"), "C:\\VORSEP\\KALDU2000");
    EXPECT_EQ(w.scegliCartellaDB("C:\\VORSEP\\KALDU2000"), "C:\\VORSEP\\KALDU2000");
    EXPECT_EQ(desktop_.asked.front(), "Locazione DataBase ");
}

TEST_F(ImpostazioniSistemaTest, ARefusedDataFolderOrLineBreakSavesNothing) {
    scriviIni("AppPath=C:\\VORSEP\\KALDU2000\r\nComSpeed=9600\r\n");
    root_.write("C:\\VORSEP\\file.txt", "x");
    const std::string primaDelFile = root_.read(kIni);
    auto& w = apri();
    PaginaImpostazioni p = w.MostraImpostazioni({}, predefinite_);
    p.velocita = 0;
    const char* rifiutate[] = {
        "",      "   ", "C:\\VORSEP\\..\\..\\fuori", "/etc", "C:\\VORSEP\r\nLingua=3", "C:\\VORSEP\\file.txt",
        "VORSEP"};
    for (const char* cartella : rifiutate) {
        box_.clear();
        p.pathDB = cartella;
        EXPECT_FALSE(w.conferma(p)) << cartella;
        EXPECT_EQ(box_.calls().size(), 1u) << cartella;
    }
    p.pathDB = "C:\\VORSEP\\KALDU2000";
    core::G().LunghezzaBarcodeColore = "4\r\nIOSDevice=True";
    box_.clear();
    EXPECT_FALSE(w.conferma(p));
    EXPECT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(root_.read(kIni), primaDelFile);
    EXPECT_TRUE(shell_.chiamate("CompletaAvvio").empty());

    // A folder that can be made inside the root is made and saved.
    core::G().LunghezzaBarcodeColore = " ";
    p.pathDB = "  D:\\NUOVA\\DATI  ";
    ASSERT_TRUE(w.conferma(p));
    EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "d" / "NUOVA" / "DATI"));
    EXPECT_EQ(letto().INIApp_Path, "D:\\NUOVA\\DATI");
}

// A value the Windows-1252 settings file has no byte for would come back
// as another value: it is refused with its message, and a data folder so
// named is not made.
TEST_F(ImpostazioniSistemaTest, AValueTheFileCannotHoldIsRefused) {
    scriviIni("AppPath=C:\\VORSEP\\KALDU2000\r\n");
    const std::string primaDelFile = root_.read(kIni);
    auto& w = apri();
    PaginaImpostazioni p = w.MostraImpostazioni({}, predefinite_);
    p.pathDB = "C:\\VORSEP\\Łodz";
    EXPECT_FALSE(w.conferma(p));
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("AppPath"), std::string::npos) << box_.calls()[0].text;
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("C:\\VORSEP\\Łodz")));

    box_.clear();
    p.pathDB = "C:\\VORSEP\\KALDU2000";
    core::G().AziendaMobileCorrente = "Kraków ✓";
    EXPECT_FALSE(w.conferma(p));
    EXPECT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(root_.read(kIni), primaDelFile);
    EXPECT_TRUE(shell_.chiamate("CompletaAvvio").empty());

    // What Windows-1252 holds is saved as it is.
    box_.clear();
    core::G().AziendaMobileCorrente = " ";
    p.pathDB = "C:\\VORSEP\\Città";
    ASSERT_TRUE(w.conferma(p)) << (box_.calls().empty() ? "" : box_.calls()[0].text);
    EXPECT_EQ(letto().INIApp_Path, "C:\\VORSEP\\Città");
}

// A settings file that cannot be written (a folder in its place): the
// message is shown, the page stays, and nothing is rebuilt or changed.
TEST_F(ImpostazioniSistemaTest, ASaveThatFailsSaysSoAndChangesNothing) {
    scriviIni("AppPath=C:\\VORSEP\\KALDU2000\r\nNumeroCopie=3\r\n");
    auto& w = apri();
    PaginaImpostazioni p = w.MostraImpostazioni({}, predefinite_);
    std::filesystem::remove(platform::resolvePath(kIni));
    std::filesystem::create_directory(platform::resolvePath(kIni));
    const auto oggetto = core::G().ApplicazioneGlobale;
    p.copie = "7";
    EXPECT_FALSE(w.conferma(p));
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(box_.calls()[0].text.find("Kaldu.ini"), std::string::npos) << box_.calls()[0].text;
    EXPECT_EQ(core::G().ApplicazioneGlobale, oggetto);
    EXPECT_TRUE(shell_.chiamate("CompletaAvvio").empty());
    EXPECT_EQ(core::G().NumeroCopieCorrente, 3);
    EXPECT_EQ(Applicazione().FileINI()->AppNumeroCopie, 3);
}

// A number of copies beyond 16 bits in the file is an overflow: the home
// screen keeps the number it had, and still reads the other settings.
TEST_F(ImpostazioniSistemaTest, ACopiesNumberOutOfRangeKeepsTheOldOne) {
    scriviIni("NumeroCopie=5\r\n");
    apri();
    ASSERT_EQ(core::G().NumeroCopieCorrente, 5);
    for (const char* copie : {"70000", "-40000"}) {
        scriviIni(std::string("NumeroCopie=") + copie + "\r\nComSpeed=9600\r\n");
        finestra_.ShowDocument();
        EXPECT_EQ(core::G().NumeroCopieCorrente, 5) << copie;
        EXPECT_EQ(core::G().VelocitaComCorrente, "9600") << copie;
        scriviIni("NumeroCopie=5\r\n");
        finestra_.ShowDocument();
    }
}

}  // namespace
}  // namespace kaldu::model
