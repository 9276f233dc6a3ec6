// The settings file stored with a unit of work of the configuration
// database: what a start-up does with the new files a killed store left
// beside the settings file (committed or not), and a second store while
// the first one holds the settings file.
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/SalvataggioImpostazioni.h"
#include "model/UnitaDiLavoro.h"
#include "platform/IniFile.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/storage/ChildProcesses.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace kaldu::model {
namespace {

constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";

class SalvataggioImpostazioniTest : public ApplicazioneTest {
protected:
    void SetUp() override {
        ApplicazioneTest::SetUp();
        db_->close();
        root_.write(kIni, "[GENERAL]\r\nNumeroCopie=1\r\n");
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    }
    // A store of `copie` killed after its new file was written: with
    // `commit` after the unit committed, else before.
    void salvaInterrotto(int copie, bool commit) {
        SalvataggioImpostazioni s(kIni);
        UnitaDiLavoro unita;
        s.Prepara("[GENERAL]\r\nNumeroCopie=" + std::to_string(copie) + "\r\n",
                  *UnitaDiLavoro::Connessione());
        if (commit)
            unita.Conferma();
        nuovi_ = nuovi();
        // The kill: neither the rename nor the removal of the new file.
        for (const auto& n : nuovi_)
            std::filesystem::copy_file(n, n.string() + ".salvato");
    }
    void ripristinaNuovi() {
        for (const auto& n : nuovi_)
            std::filesystem::rename(n.string() + ".salvato", n);
    }
    std::vector<std::filesystem::path> nuovi() const {
        std::vector<std::filesystem::path> trovati;
        for (const auto& v : std::filesystem::directory_iterator(platform::resolvePath(kIni).parent_path()))
            if (v.path().filename().string().rfind(".Kaldu.ini.nuovo-", 0) == 0 &&
                v.path().extension() != ".salvato")
                trovati.push_back(v.path());
        return trovati;
    }
    std::string copie() const {
        return platform::IniDocument::load(platform::resolvePath(kIni))
            ->get("GENERAL", "NumeroCopie")
            .value_or("");
    }

    std::vector<std::filesystem::path> nuovi_;
};

TEST_F(SalvataggioImpostazioniTest, AStartUpSettlesOnTheCommittedSide) {
    const struct {
        bool commit;
        const char* copie;
    } casi[] = {{true, "7"}, {false, "1"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.commit);
        root_.write(kIni, "[GENERAL]\r\nNumeroCopie=1\r\n");
        salvaInterrotto(7, c.commit);
        ripristinaNuovi();
        ASSERT_EQ(nuovi().size(), 1u);
        EXPECT_EQ(copie(), "1");

        core::ResetGlobals();
        auto& app = Applicazione();
        EXPECT_EQ(copie(), c.copie);
        EXPECT_EQ(app.FileINI()->AppNumeroCopie, std::stoi(c.copie));  // read again once settled
        EXPECT_TRUE(nuovi().empty());
        core::ResetGlobals();
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    }
}

// A store that finds a committed new file of an earlier store puts it in
// place first: whatever becomes of this store, the file and the database
// agree.
TEST_F(SalvataggioImpostazioniTest, AStoreSettlesWhatAnEarlierOneLeftFirst) {
    salvaInterrotto(7, true);
    ripristinaNuovi();
    {
        SalvataggioImpostazioni s(kIni);
        EXPECT_EQ(copie(), "7");
        EXPECT_TRUE(nuovi().empty());
        UnitaDiLavoro unita;
        s.Prepara("[GENERAL]\r\nNumeroCopie=8\r\n", *UnitaDiLavoro::Connessione());
        // not confirmed: rolled back, and its new file goes
    }
    EXPECT_EQ(copie(), "7");
    EXPECT_TRUE(nuovi().empty());
}

// A new file that cannot be put in place after the commit (a folder where
// the settings file should be) stays for the next start-up.
TEST_F(SalvataggioImpostazioniTest, ANewFileNotPutInPlaceWaitsForTheNextStartUp) {
    const auto file = platform::resolvePath(kIni);
    {
        SalvataggioImpostazioni s(kIni);
        UnitaDiLavoro unita;
        s.Prepara("[GENERAL]\r\nNumeroCopie=6\r\n", *UnitaDiLavoro::Connessione());
        unita.Conferma();
        std::filesystem::remove(file);
        std::filesystem::create_directories(file / "occupato");
        EXPECT_FALSE(s.Concludi());
    }
    EXPECT_EQ(nuovi().size(), 1u);
    std::filesystem::remove_all(file);

    core::ResetGlobals();
    EXPECT_EQ(Applicazione().FileINI()->AppNumeroCopie, 6);
    EXPECT_EQ(copie(), "6");
    EXPECT_TRUE(nuovi().empty());
}

// While a store holds the settings file another process's start-up leaves
// the store's new file alone, and another store waits for it.
TEST_F(SalvataggioImpostazioniTest, AStoreUnderWayIsLeftAloneAndWaitedFor) {
    // Started first, so that it inherits no descriptor of the lock.
    auto altro = test::startChild([](int out, int go) {
        test::waitForGo(go);
        core::ResetGlobals();
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        const bool sistemato = ConcludiImpostazioniInSospeso(kIni);
        test::report(out, sistemato ? "settled" : "left");
        SalvataggioImpostazioni secondo(kIni);  // waits for the first store
        test::report(out, "stored");
        return 0;
    });
    auto s = std::make_unique<SalvataggioImpostazioni>(kIni);
    auto unita = std::make_unique<UnitaDiLavoro>();
    s->Prepara("[GENERAL]\r\nNumeroCopie=5\r\n", *UnitaDiLavoro::Connessione());
    altro.go();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(nuovi().size(), 1u);
    unita->Conferma();
    unita.reset();
    EXPECT_TRUE(s->Concludi());
    s.reset();
    std::vector<std::string> righe;
    EXPECT_EQ(test::finishChild(altro, righe), 0);
    EXPECT_EQ(righe, (std::vector<std::string>{"left", "stored"}));
    EXPECT_EQ(copie(), "5");
}

}  // namespace
}  // namespace kaldu::model
