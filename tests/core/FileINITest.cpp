// The settings file: Load's reading rules and defaults, Save's writing rules,
// the round trip, the 126-character cut and the missing file name; a save
// beside other writers (only the keys that differ from what was read, the
// file's encoding and line ends kept) and its wait for another writer's
// lock.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "core/Messaggio.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "storage/FileLock.h"
#include "storage/LockInTurn.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/ImpostazioniTenuteAltrove.h"
#include "tests/support/RecordingReplacementSteps.h"
#include "tests/support/RecordingWaitNotice.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempRoot.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::core {
namespace {

constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";
constexpr int kChiavi = 40;  // keys read by Load and written by Save

std::string b(bool v) {
    return v ? "True" : "False";
}

std::string colore(const ValoreColore& c) {
    if (std::holds_alternative<int32_t>(c))
        return "n:" + std::to_string(std::get<int32_t>(c));
    if (std::holds_alternative<std::string>(c))
        return "t:" + std::get<std::string>(c);
    return "empty";
}

// Every field as text, by name, so that cases can state what they expect.
std::map<std::string, std::string> campi(const FileINI& f) {
    return {
        {"AppSchedaClienteConInfoStag", f.AppSchedaClienteConInfoStag},
        {"Azienda", f.Azienda},
        {"Manifestazione", std::to_string(f.Manifestazione)},
        {"INIApp_Path", f.INIApp_Path},
        {"Lingua", std::to_string(f.Lingua)},
        {"AppFontName", f.AppFontName},
        {"AppFontSize", f.AppFontSize},
        {"AppFontBold", b(f.AppFontBold)},
        {"AppFontItalic", b(f.AppFontItalic)},
        {"AppNumeroCopie", std::to_string(f.AppNumeroCopie)},
        {"AppIniziale", b(f.AppIniziale)},
        {"AppCercaSuTutte", b(f.AppCercaSuTutte)},
        {"AppStampaPrezzi", b(f.AppStampaPrezzi)},
        {"AppImpNuoviClienti", b(f.AppImpNuoviClienti)},
        {"AppTipoImportazione", std::to_string(f.AppTipoImportazione)},
        {"AppPathImportazione", f.AppPathImportazione},
        {"AppZipFormat", b(f.AppZipFormat)},
        {"AppCodiceLinea", f.AppCodiceLinea},
        {"AppCodiceDitta", f.AppCodiceDitta},
        {"AppTipoTerm", f.AppTipoTerm},
        {"AppComPort", f.AppComPort},
        {"AppComSpeed", f.AppComSpeed},
        {"AppGestioneTirFC", f.AppGestioneTirFC},
        {"AppGestioneTirFCnr", f.AppGestioneTirFCnr},
        {"AppGestioneTirFCQta", f.AppGestioneTirFCQta},
        {"AppGestioneCodiceOperatore", f.AppGestioneCodiceOperatore},
        {"AppIOSDevice", b(f.AppIOSDevice)},
        {"AppPathExportApache", f.AppPathExportApache},
        {"AppLungBarcodeArticolo", f.AppLungBarcodeArticolo},
        {"AppLungBarcodeColore", f.AppLungBarcodeColore},
        {"AppLungBarcodeCliente", f.AppLungBarcodeCliente},
        {"AppLungBarcodeListino", f.AppLungBarcodeListino},
        {"AppLungBarcodeSerie", f.AppLungBarcodeSerie},
        {"AppAziendaMobile", f.AppAziendaMobile},
        {"AppForeColor", colore(f.AppForeColor)},
        {"AppBackColor", colore(f.AppBackColor)},
        {"Euro1", f.Euro1},
        {"Euro2", f.Euro2},
        {"Euro3", f.Euro3},
        {"Euro4", f.Euro4},
        {"AppGestioneCommerciale", f.AppGestioneCommerciale},
        {"AppEmailBrondavisse", f.AppEmailBrondavisse},
        {"AppEmailMittenteBrondavisse", f.AppEmailMittenteBrondavisse},
        {"AppCodiceLDAP", f.AppCodiceLDAP},
        {"AppPrefissoTestDitta", f.AppPrefissoTestDitta},
    };
}

// The value of a key exactly as the file holds it (blanks kept), in the
// first section that has it, or nullopt.
std::optional<std::string> grezzo(const std::string& testo, const std::string& chiave) {
    const auto documento = platform::IniDocument::fromBytes(testo);
    for (const auto& sezione : documento.sections())
        if (auto valore = documento.rawValue(sezione, chiave))
            return valore;
    return std::nullopt;
}

std::string ini(const std::string& righe) {
    return "[GENERAL]\r\n" + righe;
}

class FileINITest : public test::TempRootTest {
protected:
    void SetUp() override {
        ResetGlobals();
        root_.makeFolder("C:\\VORSEP\\KALDU2000");
    }
    // The settings file with `contenuto`, or none.
    void metti(const std::optional<std::string>& contenuto) {
        std::filesystem::remove(platform::resolvePath(kIni));
        if (contenuto)
            root_.write(kIni, *contenuto);
    }
    // Each case: the file, Load, the other writers, this process's changes,
    // Save; then the raw values it expects.
    template <class Casi> void provaUnioni(const Casi& casi);
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService usaBox_{box_};
};

// ---- Load --------------------------------------------------------------------

struct CasoLoad {
    const char* nome;
    std::optional<std::string> file;      // nullopt: no file at all
    std::function<void(FileINI&)> prima;  // fields set before Load
    std::vector<std::pair<std::string, std::string>> attesi;
};

TEST_F(FileINITest, LoadReadsEveryKeyWithItsDefaults) {
    const std::string lungo(200, 'x');
    const std::vector<CasoLoad> casi = {
        {"no file: a complete set of defaults",
         std::nullopt,
         nullptr,
         {{"Lingua", "1"},
          {"Azienda", ""},
          {"Manifestazione", "0"},
          {"AppFontName", "Ms Sans Serif"},
          {"AppFontSize", "8"},
          {"AppFontBold", "False"},
          {"AppFontItalic", "False"},
          {"AppForeColor", "n:-2147483630"},
          {"AppBackColor", "n:-2147483633"},
          {"AppTipoImportazione", "0"},
          {"AppNumeroCopie", "2"},
          {"AppStampaPrezzi", "True"},
          {"INIApp_Path", "C:\\VORSEP\\KALDU2000"},
          {"AppIniziale", "True"},
          {"AppCercaSuTutte", "True"},
          {"AppImpNuoviClienti", "False"},
          {"AppPathImportazione", "A:\\"},
          {"AppZipFormat", "True"},
          {"AppCodiceLinea", ""},
          {"AppCodiceDitta", ""},
          {"AppTipoTerm", "1"},
          {"AppComPort", "0"},
          {"AppComSpeed", "115200"},
          {"AppGestioneTirFC", "0"},
          {"AppGestioneTirFCnr", "0"},
          {"AppGestioneTirFCQta", "0"},
          {"AppGestioneCodiceOperatore", "0"},
          {"AppSchedaClienteConInfoStag", "0"},
          {"AppGestioneCommerciale", ""},
          {"AppEmailMittenteBrondavisse", ""},
          {"AppCodiceLDAP", ""},
          {"AppPrefissoTestDitta", ""},
          {"AppIOSDevice", "False"},
          {"AppPathExportApache", " "},
          {"AppLungBarcodeArticolo", " "},
          {"AppLungBarcodeColore", " "},
          {"AppLungBarcodeCliente", " "},
          {"AppLungBarcodeListino", " "},
          {"AppLungBarcodeSerie", " "},
          {"AppAziendaMobile", " "}}},
        {"TipoImportazione other than 0 and 1 reads as 9",
         ini("TipoImportazione=5\r\n"),
         nullptr,
         {{"AppTipoImportazione", "9"}}},
        {"TipoImportazione 1 stays", ini("TipoImportazione=1\r\n"), nullptr, {{"AppTipoImportazione", "1"}}},
        {"TipoImportazione not a number keeps the field's value",
         ini("TipoImportazione=abc\r\n"),
         [](FileINI& f) { f.AppTipoImportazione = 1; },
         {{"AppTipoImportazione", "1"}}},
        {"ComSpeed 0 reads as 115200", ini("ComSpeed=0\r\n"), nullptr, {{"AppComSpeed", "115200"}}},
        {"ComSpeed kept", ini("ComSpeed=9600\r\n"), nullptr, {{"AppComSpeed", "9600"}}},
        {"IOSDevice in small letters is false and blanks the export path",
         ini("PathApache=/srv/www\r\nIOSDevice=true\r\n"),
         nullptr,
         {{"AppIOSDevice", "False"}, {"AppPathExportApache", " "}}},
        {"IOSDevice True keeps the export path",
         ini("PathApache=/srv/www\r\nIOSDevice=True\r\n"),
         nullptr,
         {{"AppIOSDevice", "True"}, {"AppPathExportApache", "/srv/www"}}},
        {"Lingua: the number at the start", ini("Lingua= 3 lingue\r\n"), nullptr, {{"Lingua", "3"}}},
        {"Lingua 0 becomes 1", ini("Lingua=0\r\n"), nullptr, {{"Lingua", "1"}}},
        {"Manifestazione: the number at the start",
         ini("Manifestazione= 12\r\n"),
         nullptr,
         {{"Manifestazione", "12"}}},
        {"no FontName: the whole default font, whatever the other keys say",
         ini("FontSize=12\r\nFontBold=True\r\nFontItalic=1\r\n"),
         nullptr,
         {{"AppFontName", "Ms Sans Serif"},
          {"AppFontSize", "8"},
          {"AppFontBold", "False"},
          {"AppFontItalic", "False"}}},
        {"font read; a boolean that is no boolean keeps the field",
         ini("FontName=Arial\r\nFontSize=10\r\nFontBold=-1\r\nFontItalic=forse\r\n"),
         [](FileINI& f) { f.AppFontItalic = true; },
         {{"AppFontName", "Arial"},
          {"AppFontSize", "10"},
          {"AppFontBold", "True"},
          {"AppFontItalic", "True"}}},
        {"NumeroCopie 0 becomes 2, 3 stays", ini("NumeroCopie=3\r\n"), nullptr, {{"AppNumeroCopie", "3"}}},
        {"booleans that default to true read False and 0",
         ini("StampaPrezzi=False\r\nIniziale=0\r\nCercaSuTutte=FALSE\r\nImportZipFormat=false\r\n"
             "ImpNuoviClienti=True\r\n"),
         nullptr,
         {{"AppStampaPrezzi", "False"},
          {"AppIniziale", "False"},
          {"AppCercaSuTutte", "False"},
          {"AppZipFormat", "False"},
          {"AppImpNuoviClienti", "True"}}},
        {"colours read as text",
         ini("ForeColor=255\r\nBackColor=&H8000000F\r\n"),
         nullptr,
         {{"AppForeColor", "t:255"}, {"AppBackColor", "t:&H8000000F"}}},
        {"a value longer than 126 characters is cut",
         ini("CodiceLDAP=" + lungo + "\r\n"),
         nullptr,
         {{"AppCodiceLDAP", std::string(126, 'x')}}},
        {"keys and section matched without regard to case; quotes removed",
         "[general]\r\ncodiceditta=\"05\"\r\nAPPPATH=D:\\DATI\r\n",
         nullptr,
         {{"AppCodiceDitta", "05"}, {"INIApp_Path", "D:\\DATI"}}},
        {"a blank value in quotes: the folders take their default, the other settings keep the blank",
         ini("AppPath=\" \"\r\nImportPath=\"  \"\r\nTipoTerm=\" \"\r\nComPort=\" \"\r\nComSpeed=\" \"\r\n"
             "GestioneTirFC=\" \"\r\nSchedaClienteInfoStagioniPrecedenti=\" \"\r\n"),
         nullptr,
         {{"INIApp_Path", "C:\\VORSEP\\KALDU2000"},
          {"AppPathImportazione", "A:\\"},
          {"AppTipoTerm", " "},
          {"AppComPort", " "},
          {"AppComSpeed", " "},
          {"AppGestioneTirFC", " "},
          {"AppSchedaClienteConInfoStag", " "}}},
        {"PrefissoTestDitta and the mobile keys as written",
         ini("PrefissoTestDitta=T\r\nIOSDevice=True\r\n"
             "IOSLungBarcodeSerie=2\r\nIOSAziendaMobile=01\r\n"),
         nullptr,
         {{"AppPrefissoTestDitta", "T"}, {"AppLungBarcodeSerie", "2"}, {"AppAziendaMobile", "01"}}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        metti(caso.file);
        FileINI f(kIni);
        if (caso.prima)
            caso.prima(f);
        f.Load();
        const auto letti = campi(f);
        for (const auto& [campo, atteso] : caso.attesi)
            EXPECT_EQ(letti.at(campo), atteso) << campo;
    }
    EXPECT_TRUE(box_.calls().empty());
}

// ---- Save --------------------------------------------------------------------

struct CasoSave {
    const char* nome;
    std::string file;                     // content before Save ("" for none)
    std::function<void(FileINI&)> prima;  // fields set before Save
    std::vector<std::pair<std::string, std::optional<std::string>>> attesi;  // raw values; nullopt: no key
};

TEST_F(FileINITest, SaveWritesEveryKeyByItsRule) {
    const std::vector<CasoSave> casi = {
        {"Lingua 0 is written as 1 with a leading blank",
         "",
         [](FileINI& f) { f.Lingua = 0; },
         {{"Lingua", " 1"}}},
        {"Manifestazione with a leading blank; negative without",
         "",
         [](FileINI& f) { f.Manifestazione = 12; },
         {{"Manifestazione", " 12"}}},
        {"negative Manifestazione",
         "",
         [](FileINI& f) { f.Manifestazione = -3; },
         {{"Manifestazione", "-3"}}},
        {"Azienda 7 is written 007", "", [](FileINI& f) { f.Azienda = "7"; }, {{"Azienda", "007"}}},
        {"Azienda 01 is written 001", "", [](FileINI& f) { f.Azienda = "01"; }, {{"Azienda", "001"}}},
        {"Azienda that is no number unchanged",
         "",
         [](FileINI& f) { f.Azienda = "AB"; },
         {{"Azienda", "AB"}}},
        {"empty Azienda leaves the key as it was", ini("Azienda=005\r\n"), nullptr, {{"Azienda", "005"}}},
        {"empty CodiceLinea leaves the old line code",
         ini("CodiceLinea=07\r\n"),
         nullptr,
         {{"CodiceLinea", "07"}}},
        {"empty text fields write no key",
         "",
         nullptr,
         {{"FontName", std::nullopt}, {"CodiceDitta", std::nullopt}, {"AppPath", std::nullopt}}},
        {"booleans and plain integers",
         "",
         [](FileINI& f) {
             f.AppFontBold = true;
             f.AppTipoImportazione = 1;
             f.AppNumeroCopie = 2;
         },
         {{"FontBold", "True"},
          {"FontItalic", "False"},
          {"TipoImportazione", "1"},
          {"NumeroCopie", "2"},
          {"StampaPrezzi", "False"}}},
        {"AppIOSDevice false blanks the mobile keys whatever the fields hold",
         "",
         [](FileINI& f) {
             f.AppIOSDevice = false;
             f.AppPathExportApache = "/srv/www";
             f.AppLungBarcodeArticolo = "13";
             f.AppLungBarcodeColore = "3";
             f.AppLungBarcodeCliente = "6";
             f.AppLungBarcodeListino = "2";
             f.AppLungBarcodeSerie = "2";
             f.AppAziendaMobile = "01";
         },
         {{"IOSDevice", "False"},
          {"PathApache", " "},
          {"IOSLungBarcodeArticolo", " "},
          {"IOSLungBarcodeColore", " "},
          {"IOSLungBarcodeCliente", " "},
          {"IOSLungBarcodeListino", " "},
          {"IOSLungBarcodeSerie", " "},
          {"IOSAziendaMobile", " "}}},
        {"AppIOSDevice true writes the mobile keys",
         "",
         [](FileINI& f) {
             f.AppIOSDevice = true;
             f.AppPathExportApache = "/srv/www";
             f.AppAziendaMobile = "01";
         },
         {{"IOSDevice", "True"},
          {"PathApache", "/srv/www"},
          {"IOSAziendaMobile", "01"},
          {"IOSLungBarcodeSerie", std::nullopt}}},
        {"empty or blank PrefissoTestDitta is written as one blank",
         "",
         [](FileINI& f) { f.AppPrefissoTestDitta = "   "; },
         {{"PrefissoTestDitta", " "}}},
        {"PrefissoTestDitta as it is",
         "",
         [](FileINI& f) { f.AppPrefissoTestDitta = "T"; },
         {{"PrefissoTestDitta", "T"}}},
        {"colours: a number as its decimal text, a text as it is, nothing leaves the key",
         ini("BackColor=255\r\n"),
         [](FileINI& f) { f.AppForeColor = kColoreTestoPulsanti; },
         {{"ForeColor", "-2147483630"}, {"BackColor", "255"}}},
        {"colour held as text",
         "",
         [](FileINI& f) { f.AppForeColor = std::string("&H00FF00&"); },
         {{"ForeColor", "&H00FF00&"}}},
        {"fields without a key are not written",
         "",
         [](FileINI& f) {
             f.Euro1 = "EUR";
             f.AppEmailBrondavisse = "a@b";
         },
         {{"Euro1", std::nullopt},
          {"AppEmailBrondavisse", std::nullopt},
          {"EmailBrondavisse", std::nullopt}}},
        {"other sections and lines are kept",
         "; note\r\n[ALTRO]\r\nChiave=1\r\n",
         nullptr,
         {{"Chiave", "1"}, {"Lingua", " 1"}}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const auto file = platform::resolvePath(kIni);
        std::filesystem::remove(file);
        if (!caso.file.empty())
            root_.write(kIni, caso.file);
        FileINI f(kIni);
        if (caso.prima)
            caso.prima(f);
        f.Save();
        const std::string scritto = root_.read(kIni);
        for (const auto& [chiave, atteso] : caso.attesi)
            EXPECT_EQ(grezzo(scritto, chiave), atteso) << chiave;
    }
    EXPECT_TRUE(box_.calls().empty());
}

TEST_F(FileINITest, SaveChangesNoFieldButLingua) {
    FileINI f(kIni);
    f.Azienda = "7";
    f.AppForeColor = kColoreTestoPulsanti;
    const auto prima = campi(f);
    f.Save();
    auto dopo = campi(f);
    EXPECT_EQ(dopo.at("Lingua"), "1");
    dopo["Lingua"] = prima.at("Lingua");
    EXPECT_EQ(dopo, prima);
}

TEST_F(FileINITest, RoundTripGivesBackEveryKeyedField) {
    FileINI f(kIni);
    int n = 0;
    // Distinct, non-empty texts for every text field.
    for (std::string* campo : {&f.AppSchedaClienteConInfoStag,
                               &f.INIApp_Path,
                               &f.AppFontName,
                               &f.AppFontSize,
                               &f.AppPathImportazione,
                               &f.AppCodiceLinea,
                               &f.AppCodiceDitta,
                               &f.AppTipoTerm,
                               &f.AppComPort,
                               &f.AppComSpeed,
                               &f.AppGestioneTirFC,
                               &f.AppGestioneTirFCnr,
                               &f.AppGestioneTirFCQta,
                               &f.AppGestioneCodiceOperatore,
                               &f.AppPathExportApache,
                               &f.AppLungBarcodeArticolo,
                               &f.AppLungBarcodeColore,
                               &f.AppLungBarcodeCliente,
                               &f.AppLungBarcodeListino,
                               &f.AppLungBarcodeSerie,
                               &f.AppAziendaMobile,
                               &f.AppGestioneCommerciale,
                               &f.AppEmailMittenteBrondavisse,
                               &f.AppCodiceLDAP,
                               &f.AppPrefissoTestDitta})
        *campo = "v" + std::to_string(++n) + " città";
    f.AppComSpeed = "57600";
    f.Azienda = "5";
    f.Manifestazione = 42;
    f.Lingua = 4;
    f.AppFontBold = true;
    f.AppFontItalic = true;
    f.AppNumeroCopie = 3;
    f.AppIniziale = false;
    f.AppCercaSuTutte = true;
    f.AppStampaPrezzi = false;
    f.AppImpNuoviClienti = true;
    f.AppTipoImportazione = 1;
    f.AppZipFormat = false;
    f.AppIOSDevice = true;
    f.AppForeColor = kColoreTestoPulsanti;
    f.AppBackColor = std::string("&H00C0C0C0&");
    f.Save();

    FileINI g(kIni);
    g.Load();
    auto atteso = campi(f);
    // Azienda comes back with three digits, a colour number as its text, and
    // the fields without a key stay as a new object has them.
    atteso["Azienda"] = "005";
    atteso["AppForeColor"] = "t:-2147483630";
    for (const char* senzaChiave : {"Euro1", "Euro2", "Euro3", "Euro4", "AppEmailBrondavisse"})
        atteso[senzaChiave] = "";
    EXPECT_EQ(campi(g), atteso);
}

// A file an editor saved as UTF-8 with its byte-order mark: its keys are
// read, and a save keeps its one section, its mark and every character.
TEST_F(FileINITest, AFileWithAByteOrderMarkIsReadAndKeepsItsSections) {
    root_.write(kIni, "\xEF\xBB\xBF[GENERAL]\r\nAppPath=C:\\VORSEP\\Città\r\nNumeroCopie=4\r\n"
                      "Nota=Łódź ő\r\n[ALTRO]\r\nx=1\r\n");
    FileINI f(kIni);
    f.Load();
    EXPECT_EQ(f.INIApp_Path, "C:\\VORSEP\\Città");
    EXPECT_EQ(f.AppNumeroCopie, 4);
    f.AppCodiceLinea = "Łł";
    ASSERT_TRUE(f.Save());

    const std::string scritto = root_.read(kIni);
    EXPECT_EQ(scritto.rfind("\xEF\xBB\xBF[GENERAL]\r\n", 0), 0u) << scritto;
    EXPECT_EQ(scritto.find("[GENERAL]", 4), std::string::npos) << scritto;
    EXPECT_NE(scritto.find("AppPath=C:\\VORSEP\\Città\r\n"), std::string::npos) << scritto;
    EXPECT_NE(scritto.find("Nota=Łódź ő\r\n"), std::string::npos) << scritto;
    EXPECT_NE(scritto.find("CodiceLinea=Łł\r\n"), std::string::npos) << scritto;
    EXPECT_NE(scritto.find("[ALTRO]\r\nx=1\r\n"), std::string::npos) << scritto;
}

// ---- Save with other writers -------------------------------------------------

// The file as a save of every key leaves it: each key written by its rule.
std::string completo(const std::function<void(FileINI&)>& campi = nullptr) {
    std::filesystem::remove(platform::resolvePath(kIni));
    FileINI f(kIni);
    f.Load();
    if (campi)
        campi(f);
    EXPECT_TRUE(f.Save());
    std::ifstream in(platform::resolvePath(kIni), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Another writer's change of one key, made between this object's Load and
// its Save (a hand edit, another process's save).
void cambia(const char* chiave, const char* valore) {
    ASSERT_TRUE(platform::writeIniString(platform::resolvePath(kIni), "GENERAL", chiave, valore));
}

struct CasoUnione {
    const char* nome;
    std::optional<std::string> file;       // before Load; nullopt: none
    std::function<void()> altri;           // other writers, between Load and Save
    std::function<void(FileINI&)> questo;  // this process's changes
    std::vector<std::pair<std::string, std::optional<std::string>>> attesi;  // raw values after Save
    bool immutato = false;  // the file's bytes as the other writers left them
};

template <class Casi> void FileINITest::provaUnioni(const Casi& casi) {
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        metti(caso.file);
        FileINI f(kIni);
        f.Load();
        if (caso.altri)
            caso.altri();
        const std::string primaDelSave = root_.read(kIni);
        if (caso.questo)
            caso.questo(f);
        EXPECT_TRUE(f.Save());
        const std::string scritto = root_.read(kIni);
        if (caso.immutato) {
            EXPECT_EQ(scritto, primaDelSave);
        }
        for (const auto& [chiave, atteso] : caso.attesi)
            EXPECT_EQ(grezzo(scritto, chiave), atteso) << chiave;
        // One section, whatever the line ends.
        EXPECT_EQ(platform::IniDocument::parse(scritto).sections(), std::vector<std::string>{"GENERAL"});
    }
}

TEST_F(FileINITest, ASaveWritesOnlyWhatDiffersFromWhatItRead) {
    const std::string base = completo([](FileINI& f) {
        f.Azienda = "01";
        f.AppCodiceDitta = "01";
    });
    const std::vector<CasoUnione> casi = {
        {"nothing changed: nothing written", base, nullptr, nullptr, {}, true},
        {"the same values set again: nothing written",
         base,
         nullptr,
         [](FileINI& f) {
             f.AppNumeroCopie = 2;
             f.Azienda = "1";
         },
         {},
         true},
        {"another writer's change survives a save that changed nothing",
         base,
         [] { cambia("NumeroCopie", "5"); },
         nullptr,
         {{"NumeroCopie", "5"}},
         true},
        {"each writer's own key survives",
         base,
         [] { cambia("NumeroCopie", "5"); },
         [](FileINI& f) { f.Azienda = "02"; },
         {{"NumeroCopie", "5"}, {"Azienda", "002"}}},
        {"the same key changed by both: this later save wins",
         base,
         [] { cambia("NumeroCopie", "5"); },
         [](FileINI& f) { f.AppNumeroCopie = 7; },
         {{"NumeroCopie", "7"}}},
        {"a key added and one removed by hand stay so",
         base,
         [] {
             cambia("Nota", "mano");
             auto d = platform::IniDocument::load(platform::resolvePath(kIni));
             d->remove("GENERAL", "CodiceDitta");
             d->save(platform::resolvePath(kIni));
         },
         [](FileINI& f) { f.AppTipoTerm = "3"; },
         {{"Nota", "mano"}, {"CodiceDitta", std::nullopt}, {"TipoTerm", "3"}}},
        {"Load's defaults are written where nobody else changed the key",
         ini("Lingua=0\r\nNumeroCopie=0\r\nComSpeed=0\r\nIOSDevice=true\r\n"),
         nullptr,
         nullptr,
         {{"Lingua", " 1"}, {"NumeroCopie", "2"}, {"ComSpeed", "115200"}, {"IOSDevice", "False"}}},
        {"Load's defaults never overwrite another writer's change",
         ini("Lingua=0\r\nNumeroCopie=0\r\n"),
         [] {
             cambia("Lingua", "3");
             cambia("NumeroCopie", "4");
         },
         nullptr,
         {{"Lingua", "3"}, {"NumeroCopie", "4"}, {"ComSpeed", "115200"}}},
        {"a missing file gets every key",
         std::nullopt,
         nullptr,
         nullptr,
         {{"Lingua", " 1"}, {"FontName", "Ms Sans Serif"}, {"PathApache", " "}, {"TipoTerm", "1"}}},
        {"a missing key another writer wrote meanwhile keeps its text",
         std::nullopt,
         [] { cambia("TipoTerm", "4"); },
         nullptr,
         {{"TipoTerm", "4"}, {"ComPort", "0"}}},
        {"a missing key this process set is written over another writer's",
         std::nullopt,
         [] { cambia("TipoTerm", "4"); },
         [](FileINI& f) { f.AppTipoTerm = "2"; },
         {{"TipoTerm", "2"}}},
        {"a CR-only file is read, and written with its own line ends",
         std::string("[GENERAL]\rNumeroCopie=4\rAppPath=C:\\X\r"),
         nullptr,
         [](FileINI& f) { EXPECT_EQ(f.AppNumeroCopie, 4); },
         {{"NumeroCopie", "4"}, {"AppPath", "C:\\X"}, {"Lingua", " 1"}}},
    };
    provaUnioni(casi);
}

// A key whose field or text follows another setting (the font from
// FontName, the mobile export's keys from IOSDevice, the current company
// from CodiceDitta) is derived from this process's copy of that setting:
// when another process changed the setting in the file meanwhile, the
// derived keys keep the file's text, unless this process changed them.
TEST_F(FileINITest, AKeyDerivedFromASettingChangedMeanwhileKeepsTheFilesText) {
    using Attesi = std::vector<std::pair<std::string, std::optional<std::string>>>;
    const std::vector<std::pair<std::string, std::string>> mobile = {
        {"PathApache", "C:\\VORSEP\\MOBILE\\kaldu.xml"},
        {"IOSLungBarcodeArticolo", "6"},
        {"IOSLungBarcodeColore", "6"},
        {"IOSLungBarcodeCliente", "6"},
        {"IOSLungBarcodeListino", "3"},
        {"IOSLungBarcodeSerie", "6"},
        {"IOSAziendaMobile", "01"},
    };
    // As after a hand edit: the export off, its keys still filled.
    std::string righeMobile = "IOSDevice=False\r\n";
    for (const auto& [chiave, valore] : mobile)
        righeMobile += chiave + "=" + valore + "\r\n";
    const std::string fileMobile = ini(righeMobile);
    const std::string fileFont = ini("FontName=\r\nFontSize=12\r\nFontBold=True\r\nFontItalic=True\r\n");
    const std::string fileDitta = ini("Azienda=001\r\nCodiceDitta=02\r\n");
    // Every mobile key as the file holds it, with the export turned on;
    // `chiave` with `valore` in place of its text.
    const auto mobileTenuti = [&](const std::string& chiave = "", const std::string& valore = "") {
        Attesi attesi = {{"IOSDevice", "True"}};
        for (const auto& [k, v] : mobile)
            attesi.emplace_back(k, k == chiave ? valore : v);
        return attesi;
    };
    Attesi mobilePuliti = {{"IOSDevice", "False"}};
    for (const auto& m : mobile)
        mobilePuliti.emplace_back(m.first, " ");
    // The start-up makes the company CodiceDitta names current, and the end
    // of the process stores it as Azienda: as read, not as a change.
    const auto dittaDellAvvio = [](FileINI& f) {
        f.Azienda = f.AppCodiceDitta;
        f.ComeLetto("Azienda");
    };
    const std::vector<CasoUnione> casi = {
        {"IOSDevice turned on meanwhile: every mobile key keeps the file's text", fileMobile,
         [] { cambia("IOSDevice", "True"); }, nullptr, mobileTenuti()},
        {"IOSDevice turned on meanwhile: a mobile key this process changed is written as with the export on",
         fileMobile, [] { cambia("IOSDevice", "True"); }, [](FileINI& f) { f.AppLungBarcodeArticolo = "8"; },
         mobileTenuti("IOSLungBarcodeArticolo", "8")},
        {"IOSDevice unchanged: the mobile keys are cleared as the writing rules say", fileMobile, nullptr,
         nullptr, mobilePuliti},
        {"FontName set meanwhile: the size and style keep the file's text",
         fileFont,
         [] { cambia("FontName", "Arial"); },
         nullptr,
         {{"FontName", "Arial"}, {"FontSize", "12"}, {"FontBold", "True"}, {"FontItalic", "True"}}},
        {"FontName set meanwhile: a size this process changed is written",
         fileFont,
         [] { cambia("FontName", "Arial"); },
         [](FileINI& f) { f.AppFontSize = "10"; },
         {{"FontName", "Arial"}, {"FontSize", "10"}, {"FontBold", "True"}, {"FontItalic", "True"}}},
        {"FontName unchanged: the default font is written whole",
         fileFont,
         nullptr,
         nullptr,
         {{"FontName", "Ms Sans Serif"}, {"FontSize", "8"}, {"FontBold", "False"}, {"FontItalic", "False"}}},
        {"CodiceDitta changed meanwhile: the company the start-up derived from it is not written",
         fileDitta,
         [] { cambia("CodiceDitta", "03"); },
         dittaDellAvvio,
         {{"Azienda", "001"}, {"CodiceDitta", "03"}}},
        {"CodiceDitta unchanged: the company the start-up picked is written",
         fileDitta,
         nullptr,
         dittaDellAvvio,
         {{"Azienda", "002"}, {"CodiceDitta", "02"}}},
        {"CodiceDitta changed meanwhile: a company this process chose is written",
         fileDitta,
         [] { cambia("CodiceDitta", "03"); },
         [](FileINI& f) { f.Azienda = "4"; },
         {{"Azienda", "004"}, {"CodiceDitta", "03"}}},
        {"this process turned the export off: its own setting wins and the keys are cleared",
         ini("IOSDevice=True\r\nPathApache=C:\\A\\kaldu.xml\r\nIOSAziendaMobile=01\r\n"),
         [] { cambia("PathApache", "C:\\B\\kaldu.xml"); },
         [](FileINI& f) { f.AppIOSDevice = false; },
         {{"IOSDevice", "False"}, {"PathApache", " "}, {"IOSAziendaMobile", " "}}},
        // The operator code follows the terminal type: never asked with
        // type 1, always with type 3; the store never writes another pair.
        {"TipoTerm set to 1 meanwhile: an operator code ticked here is written as type 1 wants it",
         ini("TipoTerm=2\r\nGestioneCodiceOperatore=0\r\n"),
         [] { cambia("TipoTerm", "1"); },
         [](FileINI& f) { f.AppGestioneCodiceOperatore = "1"; },
         {{"TipoTerm", "1"}, {"GestioneCodiceOperatore", "0"}}},
        {"TipoTerm set to 3 meanwhile: an operator code cleared here is written as type 3 wants it",
         ini("TipoTerm=2\r\nGestioneCodiceOperatore=1\r\n"),
         [] { cambia("TipoTerm", "3"); },
         [](FileINI& f) { f.AppGestioneCodiceOperatore = "0"; },
         {{"TipoTerm", "3"}, {"GestioneCodiceOperatore", "1"}}},
        {"TipoTerm unchanged: the operator code ticked here is written",
         ini("TipoTerm=2\r\nGestioneCodiceOperatore=0\r\n"),
         nullptr,
         [](FileINI& f) { f.AppGestioneCodiceOperatore = "1"; },
         {{"TipoTerm", "2"}, {"GestioneCodiceOperatore", "1"}}},
        // The back-office keys are cleared while the back-office export is off.
        {"back office turned off meanwhile: a workstation code set here is not written",
         ini("GestioneCommerciale=S\r\nCodiceLDAP=W1\r\n"),
         [] { cambia("GestioneCommerciale", "N"); },
         [](FileINI& f) { f.AppCodiceLDAP = "W2"; },
         {{"GestioneCommerciale", "N"}, {"CodiceLDAP", "W1"}}},
    };
    provaUnioni(casi);
}

// A value the file cannot hold (a line break, a NUL) is not written and
// fails the save, naming its key; the other keys are written, and the key
// is not counted as written: the next save of it fails again.
TEST_F(FileINITest, AValueTheFileCannotHoldFailsTheSaveAndIsNotCountedAsWritten) {
    for (const std::string cattivo :
         {std::string("U1\rD1"), std::string("U1\nD1"), std::string("U1\0D1", 5)}) {
        SCOPED_TRACE(cattivo.size());
        root_.write(kIni, completo([](FileINI& f) { f.AppCodiceLinea = "U1"; }));
        FileINI f(kIni);
        f.Load();
        f.AppCodiceLinea = cattivo;
        f.AppNumeroCopie = 7;
        EXPECT_FALSE(f.Save());
        EXPECT_NE(f.ErroreSalvataggio().find("CodiceLinea"), std::string::npos) << f.ErroreSalvataggio();
        EXPECT_EQ(grezzo(root_.read(kIni), "CodiceLinea"), "U1");
        EXPECT_EQ(grezzo(root_.read(kIni), "NumeroCopie"), "7");
        EXPECT_FALSE(f.Save());
        f.AppCodiceLinea = "D1";
        EXPECT_TRUE(f.Save());
        EXPECT_TRUE(f.ErroreSalvataggio().empty());
        EXPECT_EQ(grezzo(root_.read(kIni), "CodiceLinea"), "D1");
    }
}

// Once written, a key counts as read: a second save of the same object does
// not put it back over a later change of another writer.
TEST_F(FileINITest, AKeyWrittenOnceIsNotWrittenAgainOverALaterChange) {
    root_.write(kIni, completo());
    FileINI f(kIni);
    f.Load();
    f.AppNumeroCopie = 7;
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(grezzo(root_.read(kIni), "NumeroCopie"), "7");
    cambia("NumeroCopie", "9");
    const std::string prima = root_.read(kIni);
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(root_.read(kIni), prima);
}

// Another process saving the file holds its lock: a save waits for it, with
// a notice that names the settings file, and writes once it is free.
TEST_F(FileINITest, ASaveWaitsForAnotherWritersLockNamingTheSettingsFile) {
    test::ImpostazioniTenuteAltrove altro(platform::resolvePath(kIni), 1, std::chrono::milliseconds(2500));
    test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scoped(notice);
    FileINI f(kIni);
    f.Load();
    f.AppNumeroCopie = 6;
    EXPECT_TRUE(f.Save());
    EXPECT_EQ(altro.fine(), 0);
    ASSERT_FALSE(notice.texts.empty());
    EXPECT_EQ(
        notice.texts[0],
        "Salvataggio impostazioni: file delle impostazioni Kaldu.ini occupato da un altro processo, attendo");
    EXPECT_EQ(notice.ended.size(), 1u);
    EXPECT_EQ(grezzo(root_.read(kIni), "NumeroCopie"), "6");
}

// A writer that saves in a loop lets the lock go for a moment between its
// saves: a waiting save takes its turn then, before the looping writer has
// it again, however short the moment, with its wait shown.
TEST_F(FileINITest, AWaitingSaveTakesItsTurnAsSoonAsTheHolderLetsGo) {
    const auto file = platform::resolvePath(kIni);
    test::ImpostazioniTenuteAltrove altro(file, 60, std::chrono::milliseconds(40));
    test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scoped(notice);
    int preseAltro = 0;
    {
        const auto blocco = BloccoImpostazioni(file);
        preseAltro = altro.prese();
    }
    EXPECT_EQ(altro.fine(), 0);
    EXPECT_GE(preseAltro, 1);
    EXPECT_LE(preseAltro, 3) << "the waiter came in only after " << preseAltro
                             << " holds of the other writer";
    EXPECT_FALSE(notice.texts.empty());
}

// A lock held past the limit ends the wait with the held-file error, the
// wait shown while it lasted; one only tried is refused at once.
TEST_F(FileINITest, TheTurnIsGivenUpAtTheLimit) {
    const auto file = platform::resolvePath(kIni);
    const auto tenuto = storage::lockInTurn(file, 0);
    try {
        storage::lockInTurn(file, 0);
        ADD_FAILURE() << "a held lock was taken";
    } catch (const kaldu::Error& e) {
        EXPECT_EQ(e.number(), errnum::DatabaseLocked);
    }
    std::vector<std::int64_t> attese;
    try {
        storage::lockInTurn(file, 1500, [&](std::int64_t ms) { attese.push_back(ms); });
        ADD_FAILURE() << "a held lock was taken";
    } catch (const kaldu::Error& e) {
        EXPECT_EQ(e.number(), errnum::DatabaseLocked);
    }
    ASSERT_GE(attese.size(), 2u);
    EXPECT_EQ(attese.front(), 0);
}

// The lock follows the settings file's link itself and gives the file it
// locked: a writer never locks beside the link and writes beside the file.
TEST_F(FileINITest, TheLockIsTakenOnTheFileTheLinkNames) {
    namespace fs = std::filesystem;
    root_.makeFolder("C:\\CONDIVISO");
    root_.write("C:\\CONDIVISO\\Kaldu.ini", ini("NumeroCopie=3\r\n"));
    const auto condiviso = fs::canonical(platform::resolvePath("C:\\CONDIVISO\\Kaldu.ini"));
    fs::create_symlink(condiviso, platform::resolvePath(kIni));
    const auto bloccate = BloccoImpostazioni(platform::resolvePath(kIni));
    EXPECT_EQ(bloccate.file, condiviso);
    EXPECT_THROW(ProvaBloccoImpostazioni(condiviso), kaldu::Error);
}

// The settings file as stations keep it: a link to a shared file stays a
// link, the shared file takes the keys and its lock is beside it (so that
// stations linked to it take turns); a link whose file went missing and a
// read-only file are not replaced and the save says why; what a save
// killed before its rename left is removed by the next save, and nothing
// of other writers.
TEST_F(FileINITest, TheSettingsFileAsStationsKeepIt) {
    namespace fs = std::filesystem;
    const auto file = platform::resolvePath(kIni);
    {
        SCOPED_TRACE("a link to a shared file");
        metti(std::nullopt);
        root_.makeFolder("C:\\CONDIVISO");
        const auto condiviso = platform::resolvePath("C:\\CONDIVISO\\Kaldu.ini");
        root_.write("C:\\CONDIVISO\\Kaldu.ini", ini("NumeroCopie=3\r\n"));
        fs::create_symlink(condiviso, file);
        FileINI f(kIni);
        f.Load();
        EXPECT_EQ(f.AppNumeroCopie, 3);
        f.AppNumeroCopie = 9;
        EXPECT_TRUE(f.Save()) << f.ErroreSalvataggio();
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(grezzo(root_.read("C:\\CONDIVISO\\Kaldu.ini"), "NumeroCopie"), "9");
        EXPECT_TRUE(fs::exists(storage::FileLock::lockFileFor(condiviso)));
        fs::remove(file);
    }
    {
        // The shared file gone while the settings were open (a share not
        // mounted): the save refuses, and makes no file of the keys it
        // changed where the link points.
        SCOPED_TRACE("a link whose file went missing");
        const auto condiviso = platform::resolvePath("C:\\CONDIVISO\\Kaldu.ini");
        root_.write("C:\\CONDIVISO\\Kaldu.ini", ini("NumeroCopie=3\r\n"));
        fs::create_symlink(condiviso, file);
        FileINI f(kIni);
        f.Load();
        fs::remove(condiviso);
        f.AppNumeroCopie = 9;
        EXPECT_FALSE(f.Save());
        EXPECT_NE(f.ErroreSalvataggio().find("does not exist"), std::string::npos) << f.ErroreSalvataggio();
        EXPECT_FALSE(fs::exists(condiviso));
        EXPECT_TRUE(fs::is_symlink(file));
        fs::remove(file);
    }
    {
        SCOPED_TRACE("a read-only file");
        root_.write(kIni, completo());
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string prima = root_.read(kIni);
        FileINI f(kIni);
        f.Load();
        f.AppNumeroCopie = 9;
        EXPECT_FALSE(f.Save());
        EXPECT_NE(f.ErroreSalvataggio().find("read-only"), std::string::npos) << f.ErroreSalvataggio();
        EXPECT_EQ(root_.read(kIni), prima);
        fs::permissions(file, fs::perms::owner_write, std::filesystem::perm_options::add);
    }
    {
        SCOPED_TRACE("leftovers of a killed save");
        root_.write(kIni, completo());
        const auto avanzo = file.parent_path() / (platform::replacementPrefix(file) + "Ab12Cd");
        const auto altrui = file.parent_path() / ".kaldu-Xy12Zw";
        for (const auto& p : {avanzo, altrui})
            std::ofstream(p) << "[GENERAL]\r\nNumeroCopie=1";
        FileINI f(kIni);
        f.Load();
        f.AppNumeroCopie = 8;
        EXPECT_TRUE(f.Save());
        EXPECT_FALSE(fs::exists(avanzo));
        EXPECT_TRUE(fs::exists(altrui));
    }
}

// Two processes save different keys at the same time: the second reads the
// file while the first is between its reading and its rename (held there
// through the replacement's steps). The lock makes the second wait for the
// first's rename, so the file ends with both keys; without it, the first
// rename would put back the file without the second's key.
TEST_F(FileINITest, TwoSavesOfDifferentKeysThatOverlapKeepBothKeys) {
    root_.write(kIni, completo());
    auto primo = test::startChild([](int out, int go) {
        test::RecordingReplacementSteps passi;
        passi.during = [&](platform::ReplacementSteps::Step passo, const std::filesystem::path& percorso) {
            if (passo == platform::ReplacementSteps::Step::FileSynced && percorso.filename() == "Kaldu.ini") {
                test::report(out, "prima del rename");
                test::waitForGo(go);
            }
        };
        platform::ScopedReplacementSteps usaPassi(passi);
        FileINI f(kIni);
        f.Load();
        f.AppNumeroCopie = 5;
        return f.Save() ? 0 : 1;
    });
    ASSERT_EQ(test::nextLine(primo), "prima del rename");
    auto secondo = test::startChild([](int out, int) {
        test::RecordingWaitNotice attesa;
        attesa.during = [&](const std::string&) {
            if (attesa.texts.size() == 1)
                test::report(out, "in attesa");
        };
        platform::ScopedWaitNotice usaAttesa(attesa);
        FileINI f(kIni);
        f.Load();
        f.AppTipoTerm = "4";
        const bool salvato = f.Save();
        test::report(out, salvato ? "salvato" : "non salvato");
        return 0;
    });
    EXPECT_EQ(test::nextLine(secondo), "in attesa");  // not "salvato": the first still holds the file
    primo.go();
    EXPECT_EQ(test::nextLine(secondo), "salvato");
    std::vector<std::string> righe;
    EXPECT_EQ(test::finishChild(primo, righe), 0);
    EXPECT_EQ(test::finishChild(secondo, righe), 0);
    EXPECT_EQ(grezzo(root_.read(kIni), "NumeroCopie"), "5");
    EXPECT_EQ(grezzo(root_.read(kIni), "TipoTerm"), "4");
}

TEST_F(FileINITest, EmptyFileNameShowsItsBoxForEveryKeyAndTouchesNothing) {
    FileINI f("");
    f.Load();
    ASSERT_EQ(box_.calls().size(), static_cast<std::size_t>(kChiavi));
    for (const auto& call : box_.calls()) {
        EXPECT_EQ(call.text, "Manca Nome File Ini");
        EXPECT_EQ(call.title, kTitoloApplicazione);  // no title of its own: the application's name
        EXPECT_EQ(call.style, 0);
    }
    EXPECT_EQ(f.Lingua, 1);  // the defaults still apply
    EXPECT_EQ(f.AppComSpeed, "115200");

    box_.clear();
    f.Save();
    EXPECT_EQ(box_.calls().size(), static_cast<std::size_t>(kChiavi));
}

TEST_F(FileINITest, SaveIntoAMissingFolderReportsNothing) {
    FileINI f("C:\\MANCA\\Kaldu.ini");
    f.AppFontName = "Arial";
    EXPECT_NO_THROW(f.Save());
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("C:\\MANCA\\Kaldu.ini")));
    EXPECT_TRUE(box_.calls().empty());
}

}  // namespace
}  // namespace kaldu::core
