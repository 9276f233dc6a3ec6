// The settings file with several processes of one station on it, each a
// real process of its own (fork): a command left at a question that ends
// after others wrote the file, a hand edit, a confirmation of the general
// parameters, a read-only command, a store killed after its commit, and a
// confirmation while another process holds the configuration database.
// Every interleaving is made explicit: each process reports when it has
// read the file and waits to be told to go on.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/ConfigDb.h"
#include "model/SalvataggioImpostazioni.h"
#include "model/SchedaParametri.h"
#include "model/UnitaDiLavoro.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/cp1252.h"
#include "tests/model/ParametriFixture.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/BloccoAltroProcesso.h"
#include "tests/support/ImpostazioniTenuteAltrove.h"
#include "tests/support/RecordingWaitNotice.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <vector>

namespace kaldu::model {
namespace {

constexpr int kGiri = 100;  // runs of each pair

int fine(test::Child& c) {
    std::vector<std::string> righe;
    return test::finishChild(c, righe);
}

// A command that is not silent (as `kaldu terminal denso` is), left at a
// question: its start-up reads the file, it makes `azienda` the current
// company, and it ends (its shutdown saves the settings) when told to go on.
test::Child comandoInAttesa(const std::string& azienda) {
    return test::startChild([azienda](int out, int go) {
        core::ResetGlobals();
        auto& app = Applicazione();
        if (auto a = app.Aziende()->Item(azienda))
            app.Azienda(a);
        test::report(out, "alla domanda");
        test::waitForGo(go);
        core::ResetGlobals();
        test::report(out, "finito");
        return 0;
    });
}

SchedaParametri caricata() {
    SchedaParametri s;
    s.carica();
    s.caricaGriglia();
    return s;
}

// The general parameters window opened (the file read), then confirmed
// with `quantita` as the standard quantity when told to go on.
test::Child conferma(const std::string& quantita) {
    return test::startChild([quantita](int out, int go) {
        core::ResetGlobals();
        apriSessione();
        platform::ScriptedMessageBox box;
        platform::ScopedMessageBoxService scoped(box);
        auto s = caricata();
        test::report(out, "aperta");
        test::waitForGo(go);
        s.qtaStd = quantita;
        const bool ok = s.conferma();
        test::report(out, ok ? "confermata" : "rifiutata");
        return ok ? 0 : 1;
    });
}

// A hand edit: an editor reads the whole file and writes it back with one
// line changed or added.
void modificaAMano(const char* chiave, const std::string& valore) {
    ASSERT_TRUE(platform::writeIniString(platform::resolvePath(kIni), "GENERAL", chiave, valore));
}

// A store killed right after its commit: its keys wait beside the file
// (a mark and a row) for the next store or start-up to set them.
void storeInterrotto(const char* tirFC) {
    auto interrotto = test::startChild([tirFC](int, int) {
        core::ResetGlobals();
        apriSessione();
        auto& ini = *Applicazione().FileINI();
        ini.AppGestioneTirFC = tirFC;
        SalvataggioImpostazioni s(ini.NomeFile());
        UnitaDiLavoro unita;
        s.Prepara(ini, *UnitaDiLavoro::Connessione());
        unita.Conferma();
        ::_exit(0);
        return 0;
    });
    ASSERT_EQ(fine(interrotto), 0);
}

// Whether the child has reported something that was not read yet.
bool haRiferito(const test::Child& c) {
    pollfd p{c.output, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

class ImpostazioniConcorrentiTest : public DatiParametriTest {
protected:
    void SetUp() override {
        DatiParametriTest::SetUp();
        prepara(0, "TipoImportazione=1\r\n");
        core::ResetGlobals();  // no connection of this process is open while children run
        // Every key as the writing rules give it, company 01 current, as the
        // end of any command leaves the file.
        std::filesystem::remove(platform::resolvePath(kIni));
        core::FileINI completo(kIni);
        completo.Load();
        completo.Azienda = "01";
        completo.AppCodiceDitta = "01";
        completo.AppNumeroCopie = 4;
        completo.AppTipoImportazione = 1;
        ASSERT_TRUE(completo.Save());
    }
    std::string righeInSospeso() {
        if (righe("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'ImpostazioniInSospeso'") == "0")
            return "0";
        return righe("SELECT COUNT(*) FROM ImpostazioniInSospeso");
    }
};

// A command waiting at its question and a confirmation, each reading the
// file before the other writes it, in both orders of their writes: neither
// loses the other's key.
TEST_F(ImpostazioniConcorrentiTest, ACommandAtAQuestionAndAConfirmationKeepEachOthersKeys) {
    for (int giro = 0; giro < kGiri; ++giro) {
        SCOPED_TRACE(giro);
        const std::string azienda = giro % 3 ? "02" : "01";
        const std::string quantita = std::to_string(1000 + giro);
        auto comando = comandoInAttesa(azienda);
        ASSERT_EQ(test::nextLine(comando), "alla domanda");
        auto finestra = conferma(quantita);
        ASSERT_EQ(test::nextLine(finestra), "aperta");
        if (giro % 2) {
            finestra.go();
            ASSERT_EQ(test::nextLine(finestra), "confermata");
            comando.go();
            ASSERT_EQ(test::nextLine(comando), "finito");
        } else {
            comando.go();
            ASSERT_EQ(test::nextLine(comando), "finito");
            finestra.go();
            ASSERT_EQ(test::nextLine(finestra), "confermata");
        }
        EXPECT_EQ(fine(comando), 0);
        EXPECT_EQ(fine(finestra), 0);
        EXPECT_EQ(chiave("GestioneTirFCQta"), quantita);
        EXPECT_EQ(chiave("Azienda"), "0" + azienda);
    }
}

// A hand edit made while a command waits at its question: the command's
// end writes its own key and keeps the edit.
TEST_F(ImpostazioniConcorrentiTest, ACommandAtAQuestionKeepsAHandEdit) {
    for (int giro = 0; giro < kGiri; ++giro) {
        SCOPED_TRACE(giro);
        const std::string azienda = giro % 2 ? "02" : "01";
        auto comando = comandoInAttesa(azienda);
        ASSERT_EQ(test::nextLine(comando), "alla domanda");
        modificaAMano("NumeroCopie", std::to_string(3 + giro));
        modificaAMano("Nota", "giro " + std::to_string(giro));
        comando.go();
        EXPECT_EQ(fine(comando), 0);
        EXPECT_EQ(chiave("NumeroCopie"), std::to_string(3 + giro));
        EXPECT_EQ(chiave("Nota"), "giro " + std::to_string(giro));
        EXPECT_EQ(chiave("Azienda"), "0" + azienda);
    }
}

// A hand edit that turns the mobile export on and names a font while a
// command waits at its question: the command's end writes nothing that it
// derived from its older copy of those settings, and the file keeps the
// export's keys and the font size as the edit left them.
TEST_F(ImpostazioniConcorrentiTest, ACommandAtAQuestionWritesNothingDerivedFromSettingsChangedMeanwhile) {
    const std::vector<std::pair<const char*, std::string>> mobile = {
        {"PathApache", "C:\\VORSEP\\MOBILE\\kaldu.xml"},
        {"IOSLungBarcodeArticolo", "6"},
        {"IOSLungBarcodeColore", "6"},
        {"IOSLungBarcodeCliente", "6"},
        {"IOSLungBarcodeListino", "3"},
        {"IOSLungBarcodeSerie", "6"},
        {"IOSAziendaMobile", "01"},
    };
    modificaAMano("IOSDevice", "False");
    for (const auto& [k, v] : mobile)
        modificaAMano(k, v);
    modificaAMano("FontName", "");
    modificaAMano("FontSize", "12");
    auto comando = comandoInAttesa("01");
    ASSERT_EQ(test::nextLine(comando), "alla domanda");
    modificaAMano("IOSDevice", "True");
    modificaAMano("FontName", "Arial");
    comando.go();
    EXPECT_EQ(fine(comando), 0);
    EXPECT_EQ(chiave("IOSDevice"), "True");
    for (const auto& [k, v] : mobile)
        EXPECT_EQ(chiave(k), v) << k;
    EXPECT_EQ(chiave("FontName"), "Arial");
    EXPECT_EQ(chiave("FontSize"), "12");
    EXPECT_EQ(chiave("Azienda"), "001");
}

// A hand edit made while the general parameters window is open: the
// confirmation writes its keys and keeps the edit.
TEST_F(ImpostazioniConcorrentiTest, AConfirmationKeepsAHandEdit) {
    for (int giro = 0; giro < kGiri; ++giro) {
        SCOPED_TRACE(giro);
        const std::string quantita = std::to_string(2000 + giro);
        auto finestra = conferma(quantita);
        ASSERT_EQ(test::nextLine(finestra), "aperta");
        modificaAMano("NumeroCopie", std::to_string(3 + giro));
        modificaAMano("Lingua", std::to_string(1 + giro % 6));
        finestra.go();
        EXPECT_EQ(fine(finestra), 0);
        EXPECT_EQ(chiave("NumeroCopie"), std::to_string(3 + giro));
        EXPECT_EQ(chiave("Lingua"), std::to_string(1 + giro % 6));
        EXPECT_EQ(chiave("GestioneTirFCQta"), quantita);
    }
}

// A read-only command (the start-up and shutdown of `kaldu info`) leaves
// the file's bytes as they were, whatever its encoding and line ends.
TEST_F(ImpostazioniConcorrentiTest, AReadOnlyCommandLeavesTheFilesBytesAsTheyWere) {
    const std::string testo = platform::IniDocument::load(platform::resolvePath(kIni))->text();
    ASSERT_NE(testo.find("AppPath=C:\\VORSEP\\KALDU2000\r\n"), std::string::npos) << testo;

    std::string soloCR = testo;
    for (std::size_t at; (at = soloCR.find("\r\n")) != std::string::npos;)
        soloCR.erase(at + 1, 1);
    std::string utf8 = testo + "Nota=Łódź ő\r\n";
    utf8.replace(utf8.find("C:\\VORSEP\\KALDU2000\r\n"), 19, "C:\\Dati\\Łódź");
    struct Caso {
        const char* nome;
        std::string byte;
    } casi[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
        {"CR only", soloCR + "Nota=x\r"},
        {"Windows-1252", platform::utf8ToCp1252(testo + "Nota=Città € ÿ\r\n[ALTRO]\r\nK=1\r\n")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        root_.write(kIni, c.byte);
        auto info = test::startChild([](int out, int) {
            core::ResetGlobals();
            auto& app = Applicazione();
            test::report(out, std::to_string(app.FileINI()->AppNumeroCopie));
            core::ResetGlobals();
            return 0;
        });
        std::vector<std::string> righe;
        EXPECT_EQ(test::finishChild(info, righe), 0);
        EXPECT_EQ(righe, std::vector<std::string>{"4"});  // every line read
        EXPECT_EQ(root_.read(kIni), c.byte);
    }
}

// A confirmation while another process holds the configuration database
// for 7 s, with or without the keys of an interrupted store waiting to be
// settled first: it waits, and stores well within the two minutes.
TEST_F(ImpostazioniConcorrentiTest, AConfirmationWaitsForAHeldConfigurationDatabase) {
    for (const bool inSospeso : {false, true}) {
        SCOPED_TRACE(inSospeso);
        const std::string quantita = inSospeso ? "77" : "76";
        auto finestra = conferma(quantita);
        ASSERT_EQ(test::nextLine(finestra), "aperta");
        if (inSospeso) {
            storeInterrotto("1");
            ASSERT_EQ(righeInSospeso(), "1");
        }
        const auto inizio = std::chrono::steady_clock::now();
        {
            test::BloccoAltroProcesso blocco(platform::resolvePath(kConfig), std::chrono::seconds(7));
            finestra.go();
            EXPECT_EQ(test::nextLine(finestra), "confermata");
        }
        EXPECT_EQ(fine(finestra), 0);
        const auto durata = std::chrono::steady_clock::now() - inizio;
        EXPECT_GT(durata, std::chrono::seconds(6));  // it did meet the hold
        EXPECT_LT(durata, std::chrono::seconds(60));
        EXPECT_EQ(chiave("GestioneTirFCQta"), quantita);
        EXPECT_EQ(righe("SELECT COUNT(*) FROM \"ParametriPerAzienda/Manifestazione\""), "1");
        if (inSospeso)
            EXPECT_EQ(chiave("GestioneTirFC"), "1");
        EXPECT_EQ(righeInSospeso(), "0");
    }
}

// A confirmation waiting for a held configuration database (with an
// interrupted store to settle as well) holds no lock of the settings file
// while it waits: a command that ends meanwhile saves its key at once,
// before the confirmation stores; then the confirmation settles the
// interrupted store and stores its own key beside the command's.
TEST_F(ImpostazioniConcorrentiTest, AConfirmationWaitingForTheDatabaseLetsOtherWritersSave) {
    auto finestra = test::startChild([](int out, int go) {
        core::ResetGlobals();
        apriSessione();
        platform::ScriptedMessageBox box;
        platform::ScopedMessageBoxService scoped(box);
        test::RecordingWaitNotice attesa;
        attesa.during = [&](const std::string&) {
            if (attesa.texts.size() == 1)
                test::report(out, "in attesa");
        };
        platform::ScopedWaitNotice notice(attesa);
        auto s = caricata();
        test::report(out, "aperta");
        test::waitForGo(go);
        s.qtaStd = "79";
        const bool ok = s.conferma();
        test::report(out, ok ? "confermata" : "rifiutata");
        return ok ? 0 : 1;
    });
    ASSERT_EQ(test::nextLine(finestra), "aperta");
    auto comando = comandoInAttesa("02");
    ASSERT_EQ(test::nextLine(comando), "alla domanda");
    storeInterrotto("1");
    {
        test::BloccoAltroProcesso blocco(platform::resolvePath(kConfig), std::chrono::seconds(8));
        finestra.go();
        ASSERT_EQ(test::nextLine(finestra), "in attesa");
        comando.go();
        EXPECT_EQ(test::nextLine(comando), "finito");
        EXPECT_FALSE(haRiferito(finestra));  // still waiting for the database
        EXPECT_EQ(chiave("Azienda"), "002");
    }
    EXPECT_EQ(test::nextLine(finestra), "confermata");
    EXPECT_EQ(fine(finestra), 0);
    EXPECT_EQ(fine(comando), 0);
    EXPECT_EQ(chiave("Azienda"), "002");
    EXPECT_EQ(chiave("GestioneTirFCQta"), "79");
    EXPECT_EQ(chiave("GestioneTirFC"), "1");
    EXPECT_EQ(righeInSospeso(), "0");
}

// A confirmation killed after its commit leaves its keys waiting; a later
// save of the file another way (the settings of a process started before)
// writes Lingua=3 and its own standard quantity. The next start-up sets
// the waiting keys, and the later save keeps every key it wrote.
TEST_F(ImpostazioniConcorrentiTest, AnOlderWaitingTextNeverOverwritesALaterSave) {
    auto finestra = test::startChild([](int out, int go) {
        core::ResetGlobals();
        auto& ini = *Applicazione().FileINI();
        test::report(out, "letto");
        test::waitForGo(go);
        ini.Lingua = 3;
        ini.AppGestioneTirFCQta = "9";
        test::report(out, ini.Save() ? "salvato" : "non salvato");
        return 0;
    });
    ASSERT_EQ(test::nextLine(finestra), "letto");
    auto interrotto = test::startChild([](int, int) {
        core::ResetGlobals();
        apriSessione();
        auto& ini = *Applicazione().FileINI();
        ini.AppGestioneTirFCQta = "7";
        ini.AppGestioneCodiceOperatore = "1";
        SalvataggioImpostazioni s(ini.NomeFile());
        UnitaDiLavoro unita;
        s.Prepara(ini, *UnitaDiLavoro::Connessione());
        unita.Conferma();
        ::_exit(0);  // killed before the file is written
        return 0;
    });
    ASSERT_EQ(fine(interrotto), 0);
    EXPECT_EQ(chiave("GestioneCodiceOperatore"), "0");  // not written yet
    finestra.go();
    EXPECT_EQ(test::nextLine(finestra), "salvato");
    EXPECT_EQ(fine(finestra), 0);

    auto avvio = test::startChild([](int, int) {
        core::ResetGlobals();
        core::G().ModalitaSilenziosa = true;
        Applicazione();
        return 0;
    });
    EXPECT_EQ(fine(avvio), 0);
    EXPECT_EQ(chiave("Lingua"), "3");
    EXPECT_EQ(chiave("GestioneTirFCQta"), "9");
    EXPECT_EQ(chiave("GestioneCodiceOperatore"), "1");
    EXPECT_EQ(righeInSospeso(), "0");
}

// Beside a process that saves the settings in a tight loop, a confirmation
// takes its turn at the settings file's lock as every writer does: it gets
// in as soon as the saver lets go, within a few of its holds, waiting with
// a notice that names the settings file and holding no configuration
// database while it waits.
TEST_F(ImpostazioniConcorrentiTest, AConfirmationTakesItsTurnBesideASaverInATightLoop) {
    test::ImpostazioniTenuteAltrove salvatore(platform::resolvePath(kIni), 60, std::chrono::milliseconds(40));
    // The saver's holds when the confirmation had the lock, and whether a
    // unit was open during the wait.
    struct Attesa : test::RecordingWaitNotice {
        const test::ImpostazioniTenuteAltrove* salvatore = nullptr;
        int preseAltro = 0;
        bool unitaAperta = false;
        void waiting(const std::string& what, std::int64_t ms) override {
            RecordingWaitNotice::waiting(what, ms);
            unitaAperta |= UnitaDiLavoro::Connessione() != nullptr;
        }
        void done(const std::string& what) override {
            RecordingWaitNotice::done(what);
            if (preseAltro == 0)
                preseAltro = salvatore->prese();
        }
    } attesa;
    attesa.salvatore = &salvatore;
    apriSessione();
    platform::ScriptedMessageBox box;
    platform::ScopedMessageBoxService scopedBox(box);
    platform::ScopedWaitNotice scopedAttesa(attesa);
    auto s = caricata();
    s.qtaStd = "55";
    EXPECT_TRUE(s.conferma());
    EXPECT_EQ(salvatore.fine(), 0);

    ASSERT_FALSE(attesa.texts.empty());
    for (const auto& testo : attesa.texts)
        EXPECT_EQ(testo, "Salvataggio impostazioni: file delle impostazioni Kaldu.ini occupato da un altro "
                         "processo, attendo");
    EXPECT_FALSE(attesa.unitaAperta);
    EXPECT_GE(attesa.preseAltro, 1);
    EXPECT_LE(attesa.preseAltro, 3) << "the confirmation came in only after " << attesa.preseAltro
                                    << " holds of the other writer";
    EXPECT_EQ(chiave("GestioneTirFCQta"), "55");
}

}  // namespace
}  // namespace kaldu::model
