// The general parameters window's rules and store, without widgets: the
// master-account grid's cell rules and check, the load by company and
// terminal type, the back-office hand-off, and "Conferma" storing the
// accounts, the parameters, the settings and the host company code whole
// or not at all.
#include "core/FileINI.h"
#include "core/Messaggio.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "model/GrigliaMastri.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "model/ParametriGenerali.h"
#include "model/SchedaParametri.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/model/ParametriFixture.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"

#include <chrono>
#include <filesystem>
#include <random>

namespace kaldu::model {
namespace {

using SchedaParametriTest = DatiParametriTest;

SchedaParametri caricata() {
    SchedaParametri s;
    s.carica();
    s.caricaGriglia();
    return s;
}

TEST(GrigliaMastri, EachEditedColumnKeepsItsRule) {
    struct Caso {
        int colonna;
        const char* scritto;
        const char* tenuto;
        const char* messaggio;  // "" for none
    };
    const Caso casi[] = {
        {kColCodice, "7", "07", ""},
        {kColCodice, " 7 ", "07", ""},
        {kColCodice, "007", "07", ""},
        {kColCodice, "0", "00", ""},
        {kColCodice, "4110", "4110", ""},
        {kColCodice, "12345678901234567890", "12345678901234567890", ""},  // no rounding through a double
        {kColCodice, "7.6", "", kMsgCodiceNonIntero},
        {kColCodice, "7,6", "", kMsgCodiceNonIntero},
        {kColCodice, "-5", "", kMsgCodiceNonIntero},
        {kColCodice, "A1", "A1", ""},
        {kColCodice, "", "", ""},
        {kColSerie, " ab ", "AB", ""},
        {kColSerie, "x", "X", ""},
        {kColSerie, "abc", "", kMsgSerieLunga},
        {kColSerie, "  ", "", ""},
        {kColNumero, "100", "100", ""},
        {kColNumero, "1a", "", ""},
        {kColNumero, "", "", ""},
        {kColLinea, " l1", " l1", ""},
        {kColDescrizione, " Italia ", " Italia ", ""},
    };
    for (const auto& c : casi) {
        platform::ScriptedMessageBox box;
        platform::ScopedMessageBoxService scoped(box);
        EXPECT_EQ(NormalizzaCellaMastri(c.colonna, c.scritto), c.tenuto) << c.colonna << " " << c.scritto;
        if (*c.messaggio) {
            ASSERT_EQ(box.calls().size(), 1u) << c.scritto;
            EXPECT_EQ(box.calls()[0].text, c.messaggio);
            EXPECT_EQ(box.calls()[0].style & 16, 16);
        } else {
            EXPECT_TRUE(box.calls().empty()) << c.scritto;
        }
    }
}

TEST(GrigliaMastri, TheCheckRefusesWhatTheRebuildWouldLose) {
    struct Caso {
        std::vector<RigaGrigliaMastri> righe;
        bool accettate;
        const char* nelMessaggio;
    };
    const Caso casi[] = {
        {{{"L1", "07", "ITALIA", "AB", "100"}, {"L1", "", " ", "", " "}},
         true,
         ""},                                                           // a blank row, line or not
        {{{"", "07", "", "", "0"}}, false, kMsgCompletaMastri},         // code only, start 0
        {{{"", "07", "ITALIA", "AB", ""}}, false, kMsgCompletaMastri},  // no start number
        {{{"L1", "07", "A", "AB", "1"}, {"l1", "07", "B", "CD", "2"}}, false, "Mastro 07 Linea l1 ripetuto"},
        {{{"", "07", "A", "AB", "1"}, {"  ", "07", "B", "CD", "2"}}, false, "Mastro 07 ripetuto"},
        {{{"L1", "07", "A", "AB", "1"}, {"L2", "07", "B", "CD", "2"}}, true, ""},  // same code, other line
        {{{"", "08", "A", "AB", "99999999999"}}, false, "Mastro 08: Numero Iniziale fuori limite"},
    };
    for (const auto& c : casi) {
        platform::ScriptedMessageBox box;
        platform::ScopedMessageBoxService scoped(box);
        GrigliaMastri g;
        g.DatiGriglia = c.righe;
        EXPECT_EQ(g.ControllaGrigliaMastri(), c.accettate) << c.nelMessaggio;
        if (c.accettate) {
            EXPECT_TRUE(box.calls().empty());
        } else {
            ASSERT_EQ(box.calls().size(), 1u);
            EXPECT_NE(box.calls()[0].text.find(c.nelMessaggio), std::string::npos) << box.calls()[0].text;
        }
    }
}

// Company types 1 and 3 with terminal types 1 and 3: the controls shown,
// what the load sets in the shared objects and what "Conferma" writes.
TEST_F(SchedaParametriTest, CompanyAndTerminalTypesShapeTheWindowAndTheSettings) {
    struct Caso {
        int tipologia;
        const char* terminale;
        const char* didascalia;
        bool ccVisibile, interruttoriVisibili, operatoreVisibile;
        const char* qta;  // standard quantity after the load
        const char *tirFC, *operatore;
        const char* parametri;  // AutoTCC, GestioneCC, GestioneSerieAlfanumeriche, LungMaxTaglio stored
    };
    const Caso casi[] = {
        {1, "1", "Gestione Fondi Cono", false, true, false, "0,20", "1", "0", "0|1|1|250"},
        {1, "3", "Gestione Fondi Cono", false, true, false, "0,20", "1", "1", "0|1|1|250"},
        {3, "1", "Gestione Tirelle", false, false, false, "0,30", "0", "0", "0|0|0|250"},
        {3, "3", "Gestione Tirelle", false, false, false, "0,30", "0", "1", "0|0|0|250"},
        {0, "2", "Gestione Tirelle", true, true, true, "0,30", "1", "0", "0|1|1|250"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.tipologia) + "/" + c.terminale);
        rifai();
        prepara(
            c.tipologia,
            std::string("TipoTerm=") + c.terminale +
                "\r\nGestioneTirFC=1\r\nGestioneTirFCQta=0\r\nGestioneCodiceOperatore=0\r\nTipoImportazione="
                "1\r\n",
            "INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, AutoTCC, "
            "GestioneCC, "
            "GestioneSerieAlfanumeriche, LungMaxTaglio, CntSerieArticolo) VALUES ('01', 1, 1, 1, 1, 250, 1)");
        auto s = caricata();
        const auto& ini = *Applicazione().FileINI();
        const auto& p = *core::G().ParametriGeneraliCorrenti;
        EXPECT_EQ(s.captionGestioneTirFC, c.didascalia);
        EXPECT_EQ(s.visibili.Par_GestioneCC, c.ccVisibile);
        EXPECT_EQ(s.visibili.Par_TCC, c.interruttoriVisibili);
        EXPECT_EQ(s.visibili.Par_GestioneSerieAlfanumeriche, c.interruttoriVisibili);
        EXPECT_EQ(s.visibili.Par_GestioneTirFC, c.interruttoriVisibili);
        EXPECT_EQ(s.visibili.txtLungMaxTaglio, c.interruttoriVisibili);
        EXPECT_EQ(s.visibili.frameTir, c.interruttoriVisibili);
        EXPECT_EQ(s.visibili.chkCodiceOperatore, c.operatoreVisibile);
        EXPECT_EQ(s.txtLungMaxTaglio, c.interruttoriVisibili ? "250" : "");
        // Both AutoTCC and GestioneCC stored: only "Gestione CC" shows ticked.
        EXPECT_FALSE(s.Par_TCC);
        EXPECT_EQ(s.Par_GestioneCC, c.interruttoriVisibili);
        // The load's adjustments are in the shared objects at once.
        EXPECT_EQ(ini.AppGestioneTirFCQta, c.qta);
        EXPECT_EQ(ini.AppGestioneTirFC, c.tirFC);
        EXPECT_EQ(ini.AppGestioneCodiceOperatore, c.operatore);
        EXPECT_EQ(p.AutoTCC, c.interruttoriVisibili);
        EXPECT_EQ(p.GestioneCC, c.interruttoriVisibili);
        // The stored series switch is shown without its explanation.
        EXPECT_TRUE(s.Par_CntSerie);
        EXPECT_TRUE(messaggi().empty());
        // Cluster lines: L1 listed once, company 02's line and the blank one left out.
        EXPECT_EQ(s.cmbLinea, std::vector<std::string>{"L1 Uomo"});
        EXPECT_TRUE(s.GestioneLinee);

        s.chkCodiceOperatore = !s.chkCodiceOperatore;  // the terminal type decides for 1 and 3
        ASSERT_TRUE(s.conferma()) << testing::PrintToString(messaggi());
        EXPECT_EQ(chiave("GestioneTirFC"), c.tirFC);
        EXPECT_EQ(chiave("GestioneTirFCQta"), c.qta);
        EXPECT_EQ(chiave("GestioneCodiceOperatore"), c.tipologia == 0 ? "1" : c.operatore);
        EXPECT_EQ(righe("SELECT AutoTCC, GestioneCC, GestioneSerieAlfanumeriche, LungMaxTaglio FROM "
                        "\"ParametriPerAzienda/Manifestazione\""),
                  c.parametri);
    }
}

TEST_F(SchedaParametriTest, ANewRowIsStoredNormalisedAndTheCompaniesReloaded) {
    prepara(0, "TipoImportazione=1\r\n");
    auto s = caricata();
    ASSERT_TRUE(s.griglia.DatiGriglia.empty());
    auto riga = GrigliaMastri::RigaNuova();
    EXPECT_EQ(riga[kColNumero], "0");
    riga[kColCodice] = NormalizzaCellaMastri(kColCodice, "7");
    riga[kColDescrizione] = NormalizzaCellaMastri(kColDescrizione, "ITALIA");
    riga[kColSerie] = NormalizzaCellaMastri(kColSerie, " ab ");
    riga[kColNumero] = NormalizzaCellaMastri(kColNumero, "100");
    s.griglia.DatiGriglia = {riga, {"L1", " ", "", "", ""}};
    s.txtSegnalazioneScelte = NumeroInUscita("");
    s.txtMilioni[0] = "12x";  // no number: the field keeps its value
    s.txtRappr = {"  a ", "b", "c"};
    s.txtCodiceDittaVorsep = "777";
    ASSERT_TRUE(s.conferma());
    EXPECT_EQ(
        righe("SELECT Azienda, Manifestazione, Mastro, Linea, DescrizioneMastro, Serie, NumeroPartenza FROM "
              "\"MastriPerAzienda/Manifestazione\""),
        "01|1|07|  |ITALIA|AB|100");
    EXPECT_EQ(righe("SELECT SegnalazioneScelte, Scaduto1, Rappresentazione1 FROM "
                    "\"ParametriPerAzienda/Manifestazione\""),
              "0|0|a");
    ASSERT_EQ(core::G().MastriCorrenti->Count(), 1);
    // "Gestione commerciale" not ticked: the box is empty, so the stored
    // host code is kept; here it was typed, so it is written.
    EXPECT_EQ(righe("SELECT Ditta FROM Aziende WHERE Azienda = '01'"), "777");
    EXPECT_EQ(Applicazione().Aziende()->Item("01")->Ditta, "777");
    EXPECT_EQ(chiave("GestioneCommerciale"), "N");
}

TEST_F(SchedaParametriTest, ARefusedGridChangesNothing) {
    prepara(
        0, "TipoImportazione=1\r\nGestioneTirFC=1\r\n",
        "INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('01', 1, '05', '  ', 'Vecchio', 'ZZ', 9)");
    const std::string prima = tutto();
    auto s = caricata();
    ASSERT_EQ(s.griglia.DatiGriglia.size(), 1u);
    s.Par_AreaVendita = true;
    s.impostaGestioneTirFC(false);
    s.griglia.DatiGriglia.push_back({"", "07", "", "", "0"});  // a code only
    EXPECT_FALSE(s.conferma());
    EXPECT_EQ(messaggi(), std::vector<std::string>{kMsgCompletaMastri});
    s.griglia.DatiGriglia.back() = {"", "05", "Doppio", "AA", "1"};  // the same code and line again
    EXPECT_FALSE(s.conferma());
    EXPECT_EQ(tutto(), prima);
    EXPECT_EQ(core::G().MastriCorrenti->Count(), 1);
}

// Every number box: a number beyond its field's range refuses "Conferma"
// with the box and the range named, and nothing is stored; the ends of the
// range, and a text that is no number (the field keeps its value), are
// stored as ever.
TEST_F(SchedaParametriTest, ANumberBeyondItsFieldsRangeStoresNothing) {
    const char* kParametri =
        "INSERT INTO \"ParametriPerAzienda/Manifestazione\" (Azienda, Manifestazione, SegnalazioneScelte, "
        "LungMaxTaglio, Scaduto1, Scaduto2) VALUES ('01', 1, -3, 250, 2, 4)";
    const char* kColonne = "SELECT SegnalazioneScelte, LungMaxTaglio, Scaduto1, Scaduto2 FROM "
                           "\"ParametriPerAzienda/Manifestazione\"";
    const struct {
        const char* testo;
        bool rifiutato;
        const char* memorizzato;  // in the box's field, when stored
    } casi[] = {
        {"99999999999", true, ""},
        {"2147483648", true, ""},
        {"-2147483649", true, ""},
        {"2147483647,5", true, ""},  // rounds to 2147483648
        {"1e400", true, ""},
        {"2147483647", false, "2147483647"},
        {"-2147483648", false, "-2147483648"},
        {"12x", false, nullptr},
    };
    // The boxes in the order of their fields' columns above.
    const auto testoDi = [](SchedaParametri& s) {
        return std::array<std::string*, 4>{&s.txtSegnalazioneScelte, &s.txtLungMaxTaglio, &s.txtMilioni[0],
                                           &s.txtMilioni[1]};
    };
    ASSERT_EQ(CaselleNumero().size(), 4u);
    for (std::size_t b = 0; b < CaselleNumero().size(); ++b) {
        const auto& casella = CaselleNumero()[b];
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(casella.nome) + " " + c.testo);
            rifai();
            prepara(0, "TipoImportazione=1\r\n", kParametri);
            const std::string prima = tutto();
            auto s = caricata();
            *testoDi(s)[b] = c.testo;
            s.Par_AreaVendita = true;  // some other change, which must wait too
            EXPECT_EQ(s.conferma(), !c.rifiutato);
            if (c.rifiutato) {
                EXPECT_EQ(tutto(), prima);
                ASSERT_EQ(messaggi().size(), 1u);
                const std::string messaggio = messaggi()[0];
                EXPECT_NE(messaggio.find(casella.etichetta), std::string::npos) << messaggio;
                EXPECT_NE(messaggio.find("da -2147483648 a 2147483647"), std::string::npos) << messaggio;
                // Only the box at fault is named.
                for (const auto& altra : CaselleNumero()) {
                    if (&altra != &casella) {
                        EXPECT_EQ(messaggio.find(altra.etichetta), std::string::npos) << messaggio;
                    }
                }
                EXPECT_EQ(casella.testo(s), c.testo);  // what was typed stays in the window
                continue;
            }
            std::vector<std::string> attesi = {"-3", "250", "2", "4"};
            if (c.memorizzato)
                attesi[b] = c.memorizzato;
            EXPECT_EQ(righe(kColonne), attesi[0] + "|" + attesi[1] + "|" + attesi[2] + "|" + attesi[3]);
            EXPECT_EQ(righe("SELECT CntAreaVendita FROM \"ParametriPerAzienda/Manifestazione\""), "1");
        }
    }
}

// A write that fails part-way (a description too long for its column, after
// every old account was removed), or a settings file that cannot be
// written: every table, the file and the shared objects stay as they were.
TEST_F(SchedaParametriTest, AFailedWriteLeavesEveryTableAsItWas) {
    prepara(
        0, "TipoImportazione=1\r\nGestioneTirFC=0\r\n",
        "INSERT INTO \"MastriPerAzienda/Manifestazione\" VALUES ('01', 1, '05', '  ', 'Vecchio', 'ZZ', 9)");
    const std::string prima = tutto();
    auto s = caricata();
    s.Par_AreaVendita = true;
    s.impostaGestioneTirFC(true);
    s.txtCodiceDittaVorsep = "123";
    s.griglia.DatiGriglia = {{"", "06", "Nuovo", "AA", "1"}, {"", "07", std::string(51, 'x'), "BB", "2"}};
    EXPECT_FALSE(s.conferma());
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_NE(messaggi()[0].find("non riuscito"), std::string::npos) << messaggi()[0];
    EXPECT_EQ(tutto(), prima);
    EXPECT_EQ(core::G().MastriCorrenti->Count(), 1);
    EXPECT_EQ(core::G().MastriCorrenti->Item(1)->codice, "05");
    EXPECT_FALSE(core::G().ParametriGeneraliCorrenti->CntAreaVendita);
    EXPECT_EQ(Applicazione().FileINI()->AppGestioneTirFC, "0");

    // The settings file cannot be replaced: the database is not changed.
    s.griglia.DatiGriglia[1][kColDescrizione] = "Breve";
    const auto ini = platform::resolvePath(kIni);
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);
    box_.clear();
    EXPECT_FALSE(s.conferma());
    ASSERT_EQ(box_.calls().size(), 1u);
    std::filesystem::remove(ini);
    root_.write(kIni, "[GENERAL]\r\nTipoImportazione=1\r\nGestioneTirFC=0\r\n");
    EXPECT_EQ(tutto(), prima);

    // With both put right the same window stores.
    EXPECT_TRUE(s.conferma());
    EXPECT_EQ(righe("SELECT Mastro FROM \"MastriPerAzienda/Manifestazione\" ORDER BY Mastro"), "06;07");
    EXPECT_EQ(chiave("GestioneTirFC"), "1");
}

TEST_F(SchedaParametriTest, TheBackOfficeDialogFillsTheBoxesAndConfermaStoresThem) {
    prepara(0, "TipoImportazione=1\r\nGestioneCommerciale=N\r\nCodiceLDAP=OLD\r\n");
    auto s = caricata();
    EXPECT_FALSE(s.Par_EsportazioneBrondavisse);
    EXPECT_EQ(s.txtCodiceDittaVorsep, "");
    int chiamate = 0;
    const auto dialogo = [&](std::string risposta) {
        return [&chiamate, risposta](const ValoriCommerciale&) {
            ++chiamate;
            return risposta;
        };
    };
    // A release that leaves the box clear asks nothing.
    s.rilascioEsportazioneBrondavisse(dialogo("X|Y|Z"));
    EXPECT_EQ(chiamate, 0);
    s.Par_EsportazioneBrondavisse = true;
    s.rilascioEsportazioneBrondavisse(dialogo("ANNULLA|"));
    EXPECT_FALSE(s.Par_EsportazioneBrondavisse);  // not saved as "S": cleared
    s.Par_EsportazioneBrondavisse = true;
    s.rilascioEsportazioneBrondavisse(dialogo("USR01|a\r\nb|XY123"));
    EXPECT_EQ(s.txtCodiceWorkstation, "");  // a line break is refused
    EXPECT_EQ(messaggi().size(), 1u);
    s.rilascioEsportazioneBrondavisse(dialogo("USR01|vendite@esempio.it|XY123"));
    EXPECT_EQ(chiamate, 3);
    EXPECT_EQ(s.txtCodiceWorkstation, "USR01");
    EXPECT_EQ(s.txtEmailMittenteBrondavisse, "vendite@esempio.it");
    EXPECT_EQ(s.txtCodiceDittaVorsep, "123");
    EXPECT_EQ(s.tagCodiceDittaVorsep, "XY");
    ASSERT_TRUE(s.conferma());
    EXPECT_EQ(chiave("GestioneCommerciale"), "S");
    EXPECT_EQ(chiave("CodiceLDAP"), "USR01");
    EXPECT_EQ(chiave("EmailMittenteBrondavisse"), "vendite@esempio.it");
    EXPECT_EQ(chiave("PrefissoTestDitta"), "XY");
    EXPECT_EQ(righe("SELECT Ditta FROM Aziende ORDER BY Azienda"), "123;888");

    // Saved as "S": a cancelled dialog keeps the tick; three characters
    // leave no prefix.
    auto t = caricata();
    EXPECT_TRUE(t.Par_EsportazioneBrondavisse);
    EXPECT_EQ(t.txtCodiceDittaVorsep, "123");
    EXPECT_EQ(t.tagCodiceDittaVorsep, "XY");
    t.rilascioEsportazioneBrondavisse(dialogo("ANNULLA|"));
    EXPECT_TRUE(t.Par_EsportazioneBrondavisse);
    t.rilascioEsportazioneBrondavisse(dialogo("||"));  // empty parts: nothing changes
    EXPECT_EQ(t.txtCodiceWorkstation, "USR01");
    t.rilascioEsportazioneBrondavisse(dialogo("U2|e@x.it|456"));
    EXPECT_EQ(t.txtCodiceDittaVorsep, "456");
    EXPECT_EQ(t.tagCodiceDittaVorsep, "");
}

TEST(ValoriCommerciale, TheDialogRefusesWhatCouldNotBeStoredWhole) {
    EXPECT_EQ(ControllaValoriCommerciale({"USR01", "a@b.it", "123", "XY"}), "");
    EXPECT_EQ(ControllaValoriCommerciale({"USR01", "a@b.it", "12", ""}), "");
    EXPECT_NE(ControllaValoriCommerciale({"US\nR", "a@b.it", "123", ""}), "");
    EXPECT_NE(ControllaValoriCommerciale({"USR", "a|b", "123", ""}), "");
    EXPECT_NE(ControllaValoriCommerciale({"USR", "", "1234", ""}), "");
    EXPECT_NE(ControllaValoriCommerciale({"USR", "", "123", "X"}), "");
    EXPECT_NE(ControllaValoriCommerciale({"USR", "", "12", "XY"}), "");
    // A character Windows-1252 has no byte for would reach the settings
    // file as "?": refused with the reason the system settings give.
    const std::string rifiuto = ControllaValoriCommerciale({"USR", "\xc5\x82ukasz@poczta.pl", "123", ""});
    EXPECT_NE(rifiuto.find("EmailMittenteBrondavisse"), std::string::npos) << rifiuto;
    EXPECT_NE(rifiuto.find("non puo' contenere"), std::string::npos) << rifiuto;
    EXPECT_EQ(ControllaValoriCommerciale({"USR", "andr\xc3\xa9@poczta.it", "123", ""}),
              "");  // \xe9 has a byte
}

// "Conferma" with a text the settings file has no byte for (typed or
// pasted into a box) stores nothing and says which key and why, as the
// system settings window does; nothing becomes "?".
TEST_F(SchedaParametriTest, ATextTheSettingsFileCannotHoldStoresNothing) {
    const std::string file = "TipoImportazione=1\r\nGestioneCommerciale=S\r\nCodiceLDAP=W1\r\n";
    struct Caso {
        const char* chiave;
        std::function<void(SchedaParametri&)> digita;
    } casi[] = {
        {"EmailMittenteBrondavisse",
         [](SchedaParametri& s) { s.txtEmailMittenteBrondavisse = "\xc5\x82ukasz@poczta.pl"; }},
        {"CodiceLDAP", [](SchedaParametri& s) { s.txtCodiceWorkstation = "W\xe2\x82\xac\xc5\x82"; }},
        {"GestioneTirFCQta", [](SchedaParametri& s) { s.qtaStd = "0,2\xc4\x85"; }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.chiave);
        rifai();
        prepara(0, file);
        const std::string prima = tutto();
        const std::string testoPrima = root_.read(kIni);
        auto s = caricata();
        s.Par_AreaVendita = true;
        c.digita(s);
        box_.clear();
        EXPECT_FALSE(s.conferma());
        ASSERT_EQ(messaggi().size(), 1u);
        EXPECT_NE(messaggi()[0].find(c.chiave), std::string::npos) << messaggi()[0];
        EXPECT_NE(messaggi()[0].find("non puo' contenere"), std::string::npos) << messaggi()[0];
        EXPECT_EQ(tutto(), prima);
        EXPECT_EQ(root_.read(kIni), testoPrima);
        EXPECT_FALSE(core::G().ParametriGeneraliCorrenti->CntAreaVendita);
    }
}

TEST_F(SchedaParametriTest, ImportKindZeroNeverWritesTheHostCode) {
    prepara(0, "TipoImportazione=0\r\nGestioneCommerciale=S\r\n");
    auto s = caricata();
    EXPECT_EQ(s.txtCodiceDittaVorsep, "999");
    s.txtCodiceDittaVorsep = "555";
    ASSERT_TRUE(s.conferma());
    EXPECT_EQ(righe("SELECT Ditta FROM Aziende ORDER BY Azienda"), "999;888");
}

TEST_F(SchedaParametriTest, TheSeriesSwitchExplainsItselfOnlyOnAUsersTick) {
    for (const auto& [lingua, inizio] :
         {std::pair{"1", "Attenzione, con questo"}, std::pair{"2", "Attention, with"}}) {
        rifai();
        prepara(0, std::string("Lingua=") + lingua + "\r\n");
        auto s = caricata();
        s.cliccatoCntSerie(false);
        EXPECT_TRUE(messaggi().empty());
        s.cliccatoCntSerie(true);
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_EQ(box_.calls()[0].text.rfind(inizio, 0), 0u) << box_.calls()[0].text;
        EXPECT_EQ(box_.calls()[0].style, 4096);
        EXPECT_EQ(box_.calls()[0].title, core::kTitoloApplicazione);
    }
    const std::string coda = "seguente: \rART LONDRA\rCOLORE 1/300\rMetri 10";
    EXPECT_EQ(SpiegazioneCntSerie(1).substr(SpiegazioneCntSerie(1).size() - coda.size()), coda);
}

TEST(TastiNumero, DigitsAndEnterPassEverythingElseBeeps) {
    for (int16_t k : {int16_t('0'), int16_t('9'), int16_t(13)}) {
        int16_t t = k;
        EXPECT_FALSE(TastoNumeroRifiutato(t));
        EXPECT_EQ(t, k);
    }
    for (int16_t k : {int16_t('a'), int16_t(8), int16_t('-'), int16_t(','), int16_t(' ')}) {
        int16_t t = k;
        EXPECT_TRUE(TastoNumeroRifiutato(t)) << k;
        EXPECT_EQ(t, 0);
    }
    EXPECT_EQ(NumeroInUscita(""), "0");
    EXPECT_EQ(NumeroInUscita(" 0042 "), "42");
}

// A station confirms the window again and again, each time with a grid of
// 60 accounts of its own and a number that goes both to the database and
// to the settings file, and is killed at a random moment. The database then
// holds the accounts of one confirmation whole, with its parameters; once
// the next start-up has run, the settings file holds that same
// confirmation, and neither a mark beside it nor a row of the store is left;
// the next save of the file removes what a save killed part way left.
TEST_F(SchedaParametriTest, AKillAtAnyMomentLeavesOneConfirmationWholeInBothFiles) {
    prepara(0, "TipoImportazione=1\r\n");
    core::ResetGlobals();
    std::mt19937 caso(20261217);
    const auto cartella = platform::resolvePath(kIni).parent_path();
    for (int giro = 0; giro < 25; ++giro) {
        auto figlio = test::startChild([](int out, int) {
            core::ResetGlobals();
            apriSessione();
            for (int i = 1;; ++i) {
                auto s = caricata();
                s.griglia.DatiGriglia.clear();
                for (int r = 0; r < 60; ++r)
                    s.griglia.DatiGriglia.push_back(
                        {"", std::to_string(100 + r), "Giro", "AA", std::to_string(i)});
                s.txtSegnalazioneScelte = std::to_string(i);
                s.qtaStd = std::to_string(i);
                if (s.conferma())
                    test::report(out, std::to_string(i));
            }
            return 0;
        });
        test::killAfterFirstReport(figlio, std::chrono::microseconds(caso() % 30000));

        EXPECT_EQ(righe("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(
            righe("SELECT COUNT(*), COUNT(DISTINCT NumeroPartenza) FROM \"MastriPerAzienda/Manifestazione\""),
            "60|1");
        EXPECT_EQ(
            righe("SELECT COUNT(*) FROM \"MastriPerAzienda/Manifestazione\" m, "
                  "\"ParametriPerAzienda/Manifestazione\" p WHERE m.NumeroPartenza <> p.SegnalazioneScelte"),
            "0");

        // The next start-up.
        core::ResetGlobals();
        apriSessione();
        const auto ini = platform::IniDocument::load(platform::resolvePath(kIni));
        ASSERT_NE(ini, std::nullopt);
        EXPECT_EQ(ini->get("GENERAL", "GestioneTirFCQta").value_or("none"),
                  righe("SELECT SegnalazioneScelte FROM \"ParametriPerAzienda/Manifestazione\""))
            << "round " << giro;
        for (const auto& voce : std::filesystem::directory_iterator(cartella))
            EXPECT_EQ(voce.path().filename().string().find(".Kaldu.ini.nuovo-"), std::string::npos)
                << voce.path().filename();
        // No row of the store is left behind it.
        if (righe("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'ImpostazioniInSospeso'") == "1")
            EXPECT_EQ(righe("SELECT COUNT(*) FROM ImpostazioniInSospeso"), "0") << "round " << giro;
        // What the killed save of the file left, the next save removes.
        EXPECT_TRUE(Applicazione().FileINI()->Save());
        for (const auto& voce : std::filesystem::directory_iterator(cartella))
            EXPECT_EQ(voce.path().filename().string().find(".Kaldu.ini"), std::string::npos)
                << voce.path().filename();
        core::ResetGlobals();
    }
}

// Two stations confirm the same company's window at the same time, over
// and over: each confirmation is stored whole or refused with a message,
// never mixed with the other station's.
TEST_F(SchedaParametriTest, TwoStationsConfirmingTogetherNeverMixTheirAccounts) {
    prepara(0, "TipoImportazione=1\r\n");
    core::ResetGlobals();
    const auto stazione = [](int base) {
        return [base](int out, int go) {
            test::waitForGo(go);
            core::ResetGlobals();
            apriSessione();
            platform::ScriptedMessageBox box;
            platform::ScopedMessageBoxService scoped(box);
            int riuscite = 0;
            for (int i = 1; i <= 15; ++i) {
                auto s = caricata();
                s.griglia.DatiGriglia.clear();
                for (int r = 0; r < 40; ++r)
                    s.griglia.DatiGriglia.push_back(
                        {"", std::to_string(100 + r), "Giro", "AA", std::to_string(base + i)});
                s.txtSegnalazioneScelte = std::to_string(base + i);
                const bool ok = s.conferma();
                riuscite += ok;
                if (ok != box.calls().empty())
                    return 5;  // a refusal without its message, or a message on success
                box.clear();
            }
            test::report(out, std::to_string(riuscite));
            return 0;
        };
    };
    auto a = test::startChild(stazione(1000));
    auto b = test::startChild(stazione(2000));
    a.go();
    b.go();
    std::vector<std::string> ra, rb;
    EXPECT_EQ(test::finishChild(a, ra), 0);
    EXPECT_EQ(test::finishChild(b, rb), 0);
    ASSERT_EQ(ra.size(), 1u);
    ASSERT_EQ(rb.size(), 1u);
    EXPECT_GT(std::stoi(ra[0]) + std::stoi(rb[0]), 0);
    EXPECT_EQ(righe("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(
        righe("SELECT COUNT(*), COUNT(DISTINCT NumeroPartenza) FROM \"MastriPerAzienda/Manifestazione\""),
        "40|1");
    EXPECT_EQ(
        righe("SELECT COUNT(*) FROM \"MastriPerAzienda/Manifestazione\" m, "
              "\"ParametriPerAzienda/Manifestazione\" p WHERE m.NumeroPartenza <> p.SegnalazioneScelte"),
        "0");
}

}  // namespace
}  // namespace kaldu::model
