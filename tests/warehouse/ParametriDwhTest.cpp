// The link parameter file: golden bytes, widths kept, reading (never
// creating, clearing what an earlier company left), the full-reload flag
// from ERRORI, the warehouse folder checks (where links lead), the checks
// of the host arguments, the round trip through the
// parameter window's logic, and the checks of the load start.
#include "core/Globals.h"
#include "platform/Regional.h"
#include "tests/support/OddFiles.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/warehouse/DwhFixture.h"
#include "warehouse/AvvioDwh.h"
#include "warehouse/ParametriDwh.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kaldu::warehouse::test {
namespace {

constexpr const char* kFile01 = "c:\\vorsep\\system.net\\01dwhnt.ini";

// A file record: label, value and end byte, as another writer could have made it.
std::string record(const std::string& value) {
    std::string r(20, '.');
    r += value;
    r.resize(50, ' ');
    r += '\x1a';
    return r;
}

class ParametriDwhTest : public DwhTest {
protected:
    ParametriDwhTest() { core::ResetGlobals(); }
    ~ParametriDwhTest() override { core::ResetGlobals(); }

    ParametriDwh esempio() {
        ParametriDwh p;
        p.LocazioneDB = "c:\\vorsep\\dwh";
        p.CodiceDitta = "001";
        p.IndirizzoIP = "192.168.1.20";
        p.Stagione = "7";
        p.ClienteDa = "1";
        p.ClienteA = "9999999";
        p.FattureDa = "000001";
        p.EsercizioBil = "026";
        return p;
    }
};

TEST_F(ParametriDwhTest, CodecWritesGoldenRecordsAndKeepsEachWidth) {
    const std::string bytes = CodificaParametriDwh(esempio());
    ASSERT_EQ(bytes.size(), 408u);
    EXPECT_EQ(bytes.substr(0, 51), "Locazione DB =      c:\\vorsep\\dwh                  ");
    EXPECT_EQ(bytes.substr(51 * 4, 51), "Cliente    Da=      1                              ");
    EXPECT_EQ(bytes.substr(51 * 7, 51), "Eserzizio Bil=      026                            ");

    std::string file;
    for (const char* v : {"C:\\DWH   ", "0123", "10.0.0.1", "7", "123", "456", "2026AB", "0261"})
        file += record(v);
    const auto p = DecodificaParametriDwh(file);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->LocazioneDB, "C:\\DWH" + std::string(24, ' '));
    EXPECT_EQ(p->CodiceDitta, "012");
    EXPECT_EQ(p->IndirizzoIP, "10.0.0.1" + std::string(22, ' '));
    EXPECT_EQ(p->Stagione, "7   ");
    EXPECT_EQ(p->ClienteDa, "123    ");
    EXPECT_EQ(p->FattureDa, "2026AB");
    EXPECT_EQ(p->EsercizioBil, "026");
    EXPECT_EQ(PercorsoDbDwhDa(*p), "C:\\DWH\\vorsep.mdb");
    EXPECT_FALSE(DecodificaParametriDwh(file.substr(0, 407)));
    // Round trip: what is written reads back at each width.
    EXPECT_EQ(DecodificaParametriDwh(CodificaParametriDwh(*p)), p);
}

TEST_F(ParametriDwhTest, ReadingReportsMissingEmptyOrShortFilesAndNeverCreatesThem) {
    root_.makeFolder("c:\\vorsep\\system.net");
    const std::string intero = CodificaParametriDwh(esempio());
    struct Caso {
        const char* contenuto;  // nullptr: no file
        std::size_t lunghezza;
        EsitoLetturaParametri esito;
    } casi[] = {
        {nullptr, 0, EsitoLetturaParametri::Mancante},
        {"", 0, EsitoLetturaParametri::Vuoto},
        {intero.c_str(), 300, EsitoLetturaParametri::Corto},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(int(c.esito));
        std::filesystem::remove(platform::resolvePath(kFile01));
        if (c.contenuto)
            root_.write(kFile01, std::string(c.contenuto, c.lunghezza));
        ParametriDwh p = esempio();  // what the company before left
        bool azzera = false;
        EXPECT_EQ(LeggiParametriDwh("01", p, azzera), c.esito);
        EXPECT_EQ(p, ParametriDwh{});
        EXPECT_EQ(std::filesystem::exists(platform::resolvePath(kFile01)), c.contenuto != nullptr);
    }
}

TEST_F(ParametriDwhTest, OnlyAnLRowOfErroriRaisesTheFullReloadAndNothingClearsIt) {
    root_.write(kFile01, CodificaParametriDwh(esempio()));
    ParametriDwh p;
    bool azzera = false;
    db_->execute("INSERT INTO errori (tipo, errore, note) VALUES ('C', 'x', 'y')");
    EXPECT_EQ(LeggiParametriDwh("01", p, azzera), EsitoLetturaParametri::Letti);
    EXPECT_FALSE(azzera);
    EXPECT_EQ(p.CodiceDitta, "001");
    db_->execute("INSERT INTO errori (tipo, errore, note) VALUES ('L', 'ERRORE WHD010', 'ERRORE WHD010')");
    LeggiParametriDwh("01", p, azzera);
    EXPECT_TRUE(azzera);
    db_->execute("DELETE FROM errori");
    LeggiParametriDwh("01", p, azzera);
    EXPECT_TRUE(azzera);
    EXPECT_FALSE(core::G().DatabaseCorrente);
}

TEST_F(ParametriDwhTest, WarehouseFolderChecks) {
    struct Caso {
        const char* cartella;
        bool buona;
    } casi[] = {
        {"c:\\vorsep\\dwh", true},
        {"D:\\DWH", true},
        {"c:\\vorsep\\dwh   ", true},
        {"", false},
        {"   ", false},
        {"C:\\VORSEP\\KALDU2000", false},
        {"c:\\vorsep\\kaldu2000\\", false},
        {"C:\\VORSEP\\KALDU2000\\Azienda01", false},
        {"C:\\VORSEP\\KALDU2000\\azienda01\\sotto", false},
        {"c:\\windows", false},
        {"c:\\vorsep\\..\\..\\etc", false},
        {"/etc", false},
        {"dwh", false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ControllaLocazioneDB(c.cartella).empty(), c.buona) << c.cartella;
}

TEST_F(ParametriDwhTest, WarehouseFolderChecksFollowLinks) {
    namespace fs = std::filesystem;
    root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
    root_.makeFolder("c:\\vorsep\\dwhfile");
    root_.write("C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb", "the company's database");
    const auto percorso = [](const char* p) { return platform::resolvePath(p); };
    fs::create_directory_symlink(percorso("C:\\VORSEP\\KALDU2000\\Azienda01"), percorso("c:\\vorsep\\ditta"));
    fs::create_directory_symlink(percorso("c:\\vorsep\\dwh"), percorso("c:\\vorsep\\altro"));
    fs::create_directory_symlink(fs::temp_directory_path(), percorso("c:\\vorsep\\fuori"));
    fs::create_symlink(percorso("C:\\VORSEP\\KALDU2000\\Azienda01") / "vorsep.mdb",
                       percorso("c:\\vorsep\\dwhfile") / "vorsep.mdb");
    struct Caso {
        const char* cartella;
        bool buona;
    } casi[] = {
        {"c:\\vorsep\\altro", true},      // a link to a warehouse folder of its own
        {"c:\\vorsep\\ditta", false},     // a link to a company folder
        {"c:\\vorsep\\ditta\\x", false},  // below one
        {"c:\\vorsep\\fuori", false},     // a link out of the data root
        {"c:\\vorsep\\dwhfile", false},   // the database file a link to a company's
    };
    for (const auto& c : casi)
        EXPECT_EQ(ControllaLocazioneDB(c.cartella).empty(), c.buona) << c.cartella;
}

TEST_F(ParametriDwhTest, HostArgumentsRefuseOnlyWhatCouldChangeTheCommand) {
    struct Caso {
        std::string ParametriDwh::*campo;
        const char* valore;
        bool buono;
    } casi[] = {
        {&ParametriDwh::Stagione, "A/B", true},
        {&ParametriDwh::FattureDa, "26.1", true},
        {&ParametriDwh::ClienteA, "", true},
        {&ParametriDwh::ClienteA, "       ", true},
        {&ParametriDwh::ClienteDa, "C-12", true},
        {&ParametriDwh::CodiceDitta, "0 1", true},
        {&ParametriDwh::CodiceDitta, "0,1", false},
        {&ParametriDwh::Stagione, "7;ls", false},
        {&ParametriDwh::ClienteDa, "1'2", false},
        {&ParametriDwh::ClienteA, "\"9\"", false},
        {&ParametriDwh::FattureDa, "`id`", false},
        {&ParametriDwh::FattureDa, "1|2", false},
        {&ParametriDwh::FattureDa, "$HOME", false},
        {&ParametriDwh::EsercizioBil, "0\t1", false},
        {&ParametriDwh::EsercizioBil, "0\x7f", false},
        {&ParametriDwh::Stagione, "\u00e8", false},
        {&ParametriDwh::CodiceDitta, "0123", false},  // wider than its 3 characters
        {&ParametriDwh::LocazioneDB, "c:\\vorsep\\dwh\\una\\cartella\\lunga\\", false},
        {&ParametriDwh::IndirizzoIP, "", false},
        // No setting holds a control character, the warehouse folder included.
        {&ParametriDwh::LocazioneDB, "c:\\vorsep\\dwh\r\n", false},
        {&ParametriDwh::LocazioneDB, "c:\\vorsep\\d\twh", false},
        {&ParametriDwh::LocazioneDB, "c:\\vorsep\\dwh\x7f", false},
        {&ParametriDwh::IndirizzoIP, "127.0.0.1\n", false},
    };
    for (const auto& c : casi) {
        ParametriDwh p = esempio();
        p.*c.campo = c.valore;
        EXPECT_EQ(ControllaParametriDwh(p).empty(), c.buono) << c.valore << ": " << ControllaParametriDwh(p);
    }
}

TEST_F(ParametriDwhTest, ParamRoundTripAndRefusals) {
    AvvioDwh avvio;
    avvio.azienda = "01";
    ParamDwh param(avvio);
    param.carica();
    EXPECT_EQ(param.esito, EsitoLetturaParametri::Mancante);
    param.valori = esempio();
    param.valori.LocazioneDB = "C:\\VORSEP\\KALDU2000\\Azienda01";
    EXPECT_FALSE(param.conferma().empty());
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(kFile01)));

    param.valori = esempio();
    param.soloListini = true;
    EXPECT_EQ(param.conferma(), "");
    EXPECT_EQ(root_.read(kFile01), CodificaParametriDwh(esempio()));
    EXPECT_TRUE(avvio.caricamento.dwh.SoloListini);
    EXPECT_EQ(avvio.caricamento.parametri, NormalizzaParametriDwh(esempio()));

    ParamDwh riletto(avvio);
    riletto.carica();
    EXPECT_EQ(riletto.esito, EsitoLetturaParametri::Letti);
    EXPECT_EQ(riletto.valori, NormalizzaParametriDwh(esempio()));
}

// A warehouse folder the file cannot hold as given (its code page would
// keep a '?') names no folder: refused with the message the other settings
// give, as typed in the window, and as read back from a file an older
// version wrote that way.
TEST_F(ParametriDwhTest, AWarehouseFolderWithACharacterTheFileCannotHoldIsRefused) {
    const std::string kRifiuto = "LocazioneDB: carattere non ammesso";
    for (const char* cartella : {"C:\\DWH\U0001F600", "C:\\\u65e5\u672c", "C:\\DWHe\u0301", "C:\\DWH?",
                                 "C:\\D*WH", "C:\\D:WH", "C:\\D|WH", "C:\\DWH\xff"}) {
        SCOPED_TRACE(cartella);
        EXPECT_EQ(ControllaLocazioneDB(cartella), kRifiuto);
        // The window's logic, before the value takes the file's form.
        AvvioDwh avvio;
        avvio.azienda = "01";
        ParamDwh param(avvio);
        param.valori = esempio();
        param.valori.LocazioneDB = cartella;
        EXPECT_EQ(param.conferma(), kRifiuto);
        EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(kFile01)));
    }
    // One rule for every setting: the host arguments say the same.
    ParametriDwh p = esempio();
    p.Stagione = "\U0001F600";
    EXPECT_EQ(ControllaParametriDwh(p), "Stagione: carattere non ammesso");
    // A character of the code page is a folder name like any other.
    EXPECT_EQ(ControllaLocazioneDB("C:\\DWH\u00e8"), "");

    // The load: what an older version stored for "C:\DWH" and an emoji.
    ParametriDwh vecchio = esempio();
    vecchio.LocazioneDB = "C:\\DWH?";
    root_.write(kFile01, CodificaParametriDwh(vecchio));
    AvvioDwh avvio;
    avvio.azienda = "01";
    ParamDwh param(avvio);
    param.carica();
    ASSERT_EQ(param.esito, EsitoLetturaParametri::Letti);
    param.memorizza = false;
    EXPECT_EQ(param.conferma(), kRifiuto);
}

// Something that is no file at the file's name is said as what it is, on
// reading and on writing, and left as it is.
TEST_F(ParametriDwhTest, WhatStandsAtTheFileNameIsSaidAsSuch) {
    namespace fs = std::filesystem;
    root_.makeFolder("c:\\vorsep\\system.net");
    const fs::path file = platform::resolvePath(kFile01);
    const fs::path fuori = fs::temp_directory_path() / ("kaldu-fuori-" + std::to_string(::getpid()));
    std::ofstream(fuori) << CodificaParametriDwh(esempio());
    // In the reason reading gives, and in the one writing gives, per kind.
    const char* lettura[] = {"e' una cartella", "pipe", "leads out"};
    const char* scrittura[] = {"is a folder", "is not a plain file", "leads out"};
    for (const auto tipoStrano : kaldu::test::kOddFiles) {
        SCOPED_TRACE(kaldu::test::oddFileName(tipoStrano));
        fs::remove_all(file);
        kaldu::test::makeOddFile(tipoStrano, file, fuori);
        const auto tipo = fs::symlink_status(file).type();
        ParametriDwh p = esempio();
        bool azzera = false;
        std::string perche;
        EXPECT_EQ(LeggiParametriDwh("01", p, azzera, &perche), EsitoLetturaParametri::NonUnFile);
        EXPECT_NE(perche.find(lettura[int(tipoStrano)]), std::string::npos) << perche;
        EXPECT_EQ(p, ParametriDwh{});
        const std::string scritto = ScriviParametriDwh("01", esempio());
        EXPECT_NE(scritto.find(scrittura[int(tipoStrano)]), std::string::npos) << scritto;
        EXPECT_EQ(ControllaFileParametriDwh("01"), scritto);
        EXPECT_EQ(fs::symlink_status(file).type(), tipo);
    }
    fs::remove_all(file);
    EXPECT_EQ(ControllaFileParametriDwh("01"), "");
    fs::remove(fuori);
}

TEST_F(ParametriDwhTest, StartChecksTheFileAndEveryRegionalSetting) {
    platform::ScriptedMessageBox box;
    platform::ScopedMessageBoxService scopedBox(box);
    AvvioDwh avvio;
    avvio.azienda = "01";
    EXPECT_FALSE(avvio.controlliIniziali());
    ASSERT_EQ(box.calls().size(), 1u);
    EXPECT_EQ(box.calls()[0].text, "Attenzione File di Parametri per DataWareHouse non Trovato !!");

    root_.write(kFile01, "");  // an empty file passes the existence check
    struct Caso {
        platform::RegionalSettings r;
        const char* rapporto;  // "" when the check passes
    } casi[] = {
        {{}, ""},
        {{.decimalSeparator = ".", .thousandsSeparator = ","},
         "PAESE => Italy\r\nSEPARATORE DECIMALE => .\r\nSEPARATORE MIGLIAIA => ,\r\nSIMBOLO MONETARIO => L."},
        {{.currencySymbol = "\u20ac"},
         "PAESE => Italy\r\nSEPARATORE DECIMALE => ,\r\nSEPARATORE MIGLIAIA => .\r\nSIMBOLO MONETARIO => "
         "\u20ac"},
        {{.country = "italy"},
         "PAESE => italy\r\nSEPARATORE DECIMALE => ,\r\nSEPARATORE MIGLIAIA => .\r\nSIMBOLO MONETARIO => L."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.rapporto);
        ASSERT_TRUE(platform::saveRegionalSettings(c.r));
        box.clear();
        avvio.caricamento.dwh.SoloListini = true;
        const bool ok = avvio.controlliIniziali();
        EXPECT_FALSE(avvio.caricamento.dwh.SoloListini);
        EXPECT_EQ(ok, std::string(c.rapporto).empty());
        if (!ok) {
            ASSERT_EQ(box.calls().size(), 1u);
            EXPECT_EQ(box.calls()[0].text, std::string("Le Impostazioni Internazionali sono errate!!\r\n") +
                                               c.rapporto +
                                               "\r\nAgisci sul Pannello di Controllo per Correggere le "
                                               "Impostazioni e Resetta il sistema.");
        }
    }
}

}  // namespace
}  // namespace kaldu::warehouse::test
