// The settings file stored with a unit of work of the configuration
// database: what a start-up does with the new files a killed store left
// beside the settings file (committed or not), and a second store while
// the first one holds the settings file.
#include "core/FileINI.h"
#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/SalvataggioImpostazioni.h"
#include "model/UnitaDiLavoro.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/storage/ChildProcesses.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
        auto ini = impostazioni(copie);
        SalvataggioImpostazioni s(kIni);
        UnitaDiLavoro unita;
        s.Prepara(ini, *UnitaDiLavoro::Connessione());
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
        for (const auto& v :
             std::filesystem::directory_iterator(platform::resolvePath("C:\\VORSEP\\KALDU2000")))
            if (v.path().filename().string().rfind(".Kaldu.ini.nuovo-", 0) == 0 &&
                v.path().extension() != ".salvato")
                trovati.push_back(v.path());
        return trovati;
    }
    // The settings as read now, with `copie` copies.
    static core::FileINI impostazioni(int copie) {
        core::FileINI ini(kIni);
        ini.Load();
        ini.AppNumeroCopie = copie;
        return ini;
    }
    std::string copie() const {
        return platform::IniDocument::load(platform::resolvePath(kIni))
            ->get("GENERAL", "NumeroCopie")
            .value_or("");
    }

    std::int64_t righeInSospeso() const {
        auto db = storage::Database::open(platform::resolvePath(kConfig), {.readOnly = true});
        if (!db->tableExists("ImpostazioniInSospeso"))
            return 0;
        return db->openQuery("SELECT COUNT(*) FROM ImpostazioniInSospeso").field(0).intOr(-1);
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
        EXPECT_EQ(righeInSospeso(), 0);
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
        auto ini = impostazioni(8);
        SalvataggioImpostazioni s(kIni);
        EXPECT_EQ(copie(), "7");
        EXPECT_TRUE(nuovi().empty());
        UnitaDiLavoro unita;
        s.Prepara(ini, *UnitaDiLavoro::Connessione());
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
        auto ini = impostazioni(6);
        SalvataggioImpostazioni s(kIni);
        UnitaDiLavoro unita;
        s.Prepara(ini, *UnitaDiLavoro::Connessione());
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
    auto ini = impostazioni(5);
    auto s = std::make_unique<SalvataggioImpostazioni>(kIni);
    auto unita = std::make_unique<UnitaDiLavoro>();
    s->Prepara(ini, *UnitaDiLavoro::Connessione());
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

// A store killed after its file was written and before its row was
// deleted: the start-up finds the file holding the row's keys already,
// leaves its bytes as they are and clears the row and the mark.
TEST_F(SalvataggioImpostazioniTest, ARowWhoseKeysTheFileHoldsIsClearedAtStartUp) {
    salvaInterrotto(7, true);
    ripristinaNuovi();
    ASSERT_EQ(righeInSospeso(), 1);
    ASSERT_EQ(nuovi().size(), 1u);
    // The file as the store wrote it (its mark holds the same text), and a
    // line added by hand since.
    std::ifstream in(nuovi()[0], std::ios::binary);
    const std::string scritto =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) +
        "Nota=a mano\r\n";
    ASSERT_NE(scritto.find("NumeroCopie=7\r\n"), std::string::npos);
    root_.write(kIni, scritto);
    core::ResetGlobals();
    core::G().ModalitaSilenziosa = true;
    Applicazione();
    EXPECT_EQ(root_.read(kIni), scritto);
    EXPECT_TRUE(nuovi().empty());
    EXPECT_EQ(righeInSospeso(), 0);
}

// Rows of the kind made before the text the file held was kept: the one of
// a mark still there holds the whole file, set whatever the file holds;
// one whose mark is gone is in the file already, and goes.
TEST_F(SalvataggioImpostazioniTest, RowsOfTheEarlierKindAreSettledAndCleared) {
    {
        auto db = storage::Database::open(platform::resolvePath(kConfig));
        db->execute(
            "CREATE TABLE ImpostazioniInSospeso (File TEXT(255) COLLATE NOCASE PRIMARY KEY, Testo TEXT)");
        db->execute("INSERT INTO ImpostazioniInSospeso VALUES ('.Kaldu.ini.nuovo-a', ?), "
                    "('.Kaldu.ini.nuovo-b', '[GENERAL]\r\nNumeroCopie=3\r\n')",
                    {storage::Value(std::string("[GENERAL]\r\nNumeroCopie=9\r\nLingua= 2\r\n"))});
    }
    root_.write("C:\\VORSEP\\KALDU2000\\.Kaldu.ini.nuovo-a", "[GENERAL]\r\nNumeroCopie=9\r\nLingua= 2\r\n");
    root_.write(kIni, "[GENERAL]\r\nNumeroCopie=1\r\nNota=x\r\n");
    core::G().ModalitaSilenziosa = true;
    auto& app = Applicazione();
    EXPECT_EQ(app.FileINI()->AppNumeroCopie, 9);
    EXPECT_EQ(root_.read(kIni), "[GENERAL]\r\nNumeroCopie=9\r\nNota=x\r\nLingua= 2\r\n");
    EXPECT_TRUE(nuovi().empty());
    EXPECT_EQ(righeInSospeso(), 0);

    // The next store gives the table its column for the text before, and
    // clears a row of that time whose mark is gone.
    {
        auto db = storage::Database::open(platform::resolvePath(kConfig));
        db->execute("INSERT INTO ImpostazioniInSospeso VALUES ('.Kaldu.ini.nuovo-c', '[GENERAL]\r\n')");
    }
    core::ResetGlobals();
    core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    auto ini = impostazioni(4);
    {
        SalvataggioImpostazioni s(kIni);
        UnitaDiLavoro unita;
        s.Prepara(ini, *UnitaDiLavoro::Connessione());
        unita.Conferma();
        EXPECT_TRUE(s.Concludi());
    }
    EXPECT_EQ(copie(), "4");
    EXPECT_EQ(righeInSospeso(), 0);
}

// A settings file that the store could not replace after its commit (the
// read-only attribute, a link out of the data root or to nothing, a folder
// in its place)
// refuses the whole store before the unit commits, with the reason: the
// database keeps nothing of it, and no mark or row waits for a write that
// could never happen.
TEST_F(SalvataggioImpostazioniTest, AFileTheStoreCouldNotReplaceIsRefusedBeforeTheCommit) {
    namespace fs = std::filesystem;
    const auto file = platform::resolvePath(kIni);
    const auto condiviso = file.parent_path() / "condiviso.ini";
    const std::string testo = "[GENERAL]\r\nNumeroCopie=1\r\n";
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* motivo;
    } casi[] = {
        {"read-only", [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read); },
         "read-only"},
        {"a link out of the data root",
         [&] {
             const auto fuori = root_.path().parent_path() / ("fuori-" + root_.path().filename().string());
             std::ofstream(fuori, std::ios::binary) << testo;
             fs::remove(file);
             fs::create_symlink(fuori, file);
         },
         "Kaldu.ini"},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directories(file / "occupato");
         },
         "Kaldu.ini"},
        // The file the link names went missing while the settings were
        // open (a share gone): the lock follows the link to a name with no
        // file, which must not become a new file of the changed keys only.
        {"a link whose file went missing",
         [&] {
             fs::remove(file);
             fs::create_symlink(condiviso, file);
         },
         "does not exist"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(file);
        root_.write(kIni, testo);
        auto ini = impostazioni(7);
        c.prepara();
        std::string motivo;
        try {
            SalvataggioImpostazioni s(kIni);
            UnitaDiLavoro unita;
            UnitaDiLavoro::Connessione()->execute("INSERT INTO Aziende (Azienda) VALUES ('77')");
            s.Prepara(ini, *UnitaDiLavoro::Connessione());
            unita.Conferma();
            s.Concludi();
        } catch (const Error& e) {
            motivo = e.what();
        }
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
        EXPECT_TRUE(nuovi().empty());
        EXPECT_EQ(righeInSospeso(), 0);
        auto db = storage::Database::open(platform::resolvePath(kConfig), {.readOnly = true});
        EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM Aziende").field(0).intOr(-1), 0);
        db.reset();
        EXPECT_FALSE(fs::exists(condiviso));
        if (fs::is_symlink(fs::symlink_status(file)))
            fs::remove(fs::read_symlink(file));
        fs::remove_all(file);
    }
}

// A committed text that the start-up cannot write is said at the end of
// every command, with the reason, and stays waiting until it is written.
TEST_F(SalvataggioImpostazioniTest, ATextLeftWaitingThatCannotBeWrittenIsSaidUntilWritten) {
    namespace fs = std::filesystem;
    salvaInterrotto(7, true);
    ripristinaNuovi();
    const auto file = platform::resolvePath(kIni);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        core::ResetGlobals();
        Applicazione();
        try {
            ChiudiApplicazione();
            ADD_FAILURE() << "the waiting text was not reported";
        } catch (const Error& e) {
            const std::string motivo = e.what();
            EXPECT_NE(motivo.find("still waiting to be written to"), std::string::npos) << motivo;
            EXPECT_NE(motivo.find("read-only"), std::string::npos) << motivo;
        }
        EXPECT_EQ(nuovi().size(), 1u);
        EXPECT_EQ(righeInSospeso(), 1);
        EXPECT_EQ(copie(), "1");
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    core::ResetGlobals();
    EXPECT_EQ(Applicazione().FileINI()->AppNumeroCopie, 7);
    EXPECT_NO_THROW(ChiudiApplicazione());
    EXPECT_EQ(copie(), "7");
    EXPECT_TRUE(nuovi().empty());
}

}  // namespace
}  // namespace kaldu::model
