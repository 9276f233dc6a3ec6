// Database replicas and the company environment: the lists, MakeReplica's
// complaints and marks, relations put back, a master that cannot be opened,
// and the rebuild and exchanges of every company's environment (files that
// cannot go to the backup, a holder waited for, a killed rebuild's mark).
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/LavoriInterrotti.h"
#include "model/Replicas.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "storage/Database.h"
#include "storage/FileLock.h"
#include "storage/Relations.h"
#include "storage/SuperJournal.h"
#include "storage/Transaction.h"
#include "tests/model/ConfigFixture.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWaitNotice.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/StoppedCommit.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::model::test {
namespace {

using storage::Value;

constexpr const char* kMaster = "C:\\DWH\\vorsep.mdb";
constexpr const char* kReplica = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";

constexpr const char* kSchema = R"sql(
CREATE TABLE Clienti (serial INTEGER PRIMARY KEY AUTOINCREMENT, cliente TEXT(9) COLLATE NOCASE, nome TEXT(30));
CREATE TABLE TestateOrdiniFiera (Serie TEXT(2), Numero INTEGER, cliente TEXT(9));
CREATE TABLE Lavoro (x INTEGER);
)sql";

std::string contenuto(const std::string& windowsPath) {
    std::ifstream in(platform::resolvePath(windowsPath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplicasTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        root_.makeFolder("C:\\DWH");
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        storage::Database::createEmpty(platform::resolvePath(kMaster), kSchema);
        master()->executeScript("INSERT INTO Clienti (cliente, nome) VALUES ('C1', 'Rossi');"
                                "INSERT INTO TestateOrdiniFiera VALUES ('A', 1, 'C1');");
    }
    std::shared_ptr<storage::Database> master() {
        return storage::Database::open(platform::resolvePath(kMaster));
    }

    // A Replicas object for the master and the company 01 replica, listing `tabelle`.
    static std::unique_ptr<Replicas> replicas(std::initializer_list<const char*> tabelle) {
        auto r = std::make_unique<Replicas>();
        r->DatabaseName = kMaster;
        r->ReplicaName = kReplica;
        r->DBDocuments();
        for (const char* t : tabelle)
            r->DBDocuments()->Add(t, "");
        return r;
    }
    static std::string marca(storage::Database& db, const char* tabella) {
        try {
            return db.tableProperty(tabella, "Replicable").textOr();
        } catch (const Error&) {
            return "<none>";
        }
    }

    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
};

TEST_F(ReplicasTest, ListsKeepVbCollectionRules) {
    DBDocuments documenti;
    documenti.Add("Clienti", "ignored");
    expectError(errnum::KeyAlreadyAssociated, [&] { documenti.Add("CLIENTI", ""); });
    documenti.Add("", "");
    EXPECT_EQ(documenti.Count(), 2);
    EXPECT_EQ(documenti.Item("clienti")->name, "Clienti");
    EXPECT_EQ(documenti.Item("Nessuna"), nullptr);
    expectError(errnum::InvalidProcedureCall, [&] { documenti.Remove("Nessuna"); });

    DBFields campi;
    campi.Add("a", "b", "k");
    campi.Add("c", "d", "");
    EXPECT_EQ(campi.Item(2)->ForeignName, "d");
    expectError(errnum::InvalidProcedureCall, [&] { campi.Item("x"); });

    DBRelations relazioni;
    relazioni.Add(
        {"R1", "Clienti", "TestateOrdiniFiera", 2, true, {{"cliente", "cliente"}, {"serial", "Numero"}}});
    EXPECT_EQ(relazioni.Item("R1"), nullptr);  // stored without key
    const auto r = relazioni.Item(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Table, "Clienti");
    EXPECT_TRUE(r->PartialReplica);
    EXPECT_EQ(r->DBFields()->Count(), 2);
    EXPECT_EQ(r->DBFields()->Item(2)->name, "serial");
}

TEST_F(ReplicasTest, MissingNamesOrListAreToldAndNothingIsTouched) {
    struct Case {
        const char* database;
        const char* replica;
        bool lista;
        const char* testo;
    } cases[] = {
        {"", kReplica, true, "REPERR .Properties DataBaseName not Inizialize !!"},
        {kMaster, "", true, "REPERR .Properties ReplicaName not Inizialize !!"},
        {kMaster, kReplica, false, "REPERR .Properties DBDocuments not Inizialize !!"},
    };
    for (const auto& c : cases) {
        box_.clear();
        Replicas r;
        r.DatabaseName = c.database;
        r.ReplicaName = c.replica;
        if (c.lista)
            r.DBDocuments();
        r.MakeReplica();
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_EQ(box_.calls()[0].text, c.testo);
        EXPECT_EQ(box_.calls()[0].style, 0);
        EXPECT_TRUE(r.lastError());
        EXPECT_FALSE(platform::FileExists(kReplica));
        EXPECT_THROW(master()->databaseProperty("Replicable"), Error);
    }
}

TEST_F(ReplicasTest, MakeReplicaMarksTheMasterAndItsTablesWithoutRegardToCase) {
    for (const char* prima : {"", "T", "F"}) {
        SCOPED_TRACE(prima);
        if (*prima)
            master()->setDatabaseProperty("Replicable", Value(prima));
        auto r = replicas({"clienti", "Inesistente"});
        r->MakeReplica();
        EXPECT_FALSE(r->lastError()) << r->lastError()->what();
        EXPECT_TRUE(box_.calls().empty());
        auto db = master();
        EXPECT_EQ(db->databaseProperty("Replicable").textOr(), "T");
        EXPECT_EQ(marca(*db, "Clienti"), "T");
        EXPECT_EQ(marca(*db, "TestateOrdiniFiera"), "F");
        EXPECT_EQ(marca(*db, "Lavoro"), "F");
        auto replica = storage::Database::open(platform::resolvePath(kReplica));
        EXPECT_EQ(replica->tableNames(), std::vector<std::string>{"Clienti"});
    }
    // A list held but empty: every table "F", the replica still made.
    auto r = replicas({});
    r->MakeReplica();
    EXPECT_FALSE(r->lastError());
    EXPECT_EQ(marca(*master(), "Clienti"), "F");
    EXPECT_TRUE(storage::Database::open(platform::resolvePath(kReplica))->tableNames().empty());
}

TEST_F(ReplicasTest, RelationsComeBackInOrderWithoutTheirPartialReplicaFlag) {
    storage::appendRelation(
        *master(),
        {"R1", "Clienti", "TestateOrdiniFiera", 4352, true, {{"cliente", "cliente"}, {"serial", "Numero"}}});
    storage::appendRelation(*master(), {"R2", "TestateOrdiniFiera", "Lavoro", 0, false, {{"Numero", "x"}}});
    auto r = replicas({"Clienti", "TestateOrdiniFiera"});
    r->MakeReplica();
    EXPECT_FALSE(r->lastError());
    EXPECT_EQ(r->RelazioniSalvate()->Count(), 2);
    const auto rel = storage::relations(*master());
    ASSERT_EQ(rel.size(), 2u);
    EXPECT_EQ(rel[0].name, "R1");
    EXPECT_EQ(rel[0].attributes, 4352);
    EXPECT_FALSE(rel[0].partialReplica);
    ASSERT_EQ(rel[0].fields.size(), 2u);
    EXPECT_EQ(rel[0].fields[1].name, "serial");
    EXPECT_EQ(rel[0].fields[1].foreignName, "Numero");
    EXPECT_EQ(rel[1].name, "R2");
}

TEST_F(ReplicasTest, AMasterThatCannotBeOpenedLeavesTheOldReplicaInPlace) {
    auto r = replicas({"Clienti", "TestateOrdiniFiera"});
    r->MakeReplica();
    ASSERT_FALSE(r->lastError());
    const std::string prima = contenuto(kReplica);

    struct Case {
        const char* nome;
        std::function<std::shared_ptr<storage::Database>()> prepara;
        int numero;
    } cases[] = {
        {"held by another user", [&] { return master(); }, errnum::DatabaseLocked},
        {"missing",
         [&] {
             platform::Name(kMaster, "C:\\DWH\\altrove.mdb");
             return nullptr;
         },
         errnum::CannotFindFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        box_.clear();
        auto tenuto = c.prepara();
        auto again = replicas({"Clienti"});
        again->MakeReplica();
        ASSERT_TRUE(again->lastError());
        EXPECT_EQ(again->lastError()->number(), c.numero);
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_EQ(box_.calls()[0].text.rfind("REPERR Attenzione Replica non Riuscita. ", 0), 0u);
        EXPECT_EQ(contenuto(kReplica), prima);
    }
}

TEST_F(ReplicasTest, SynchronisationErrorsReachTheCaller) {
    auto r = replicas({"Clienti"});
    expectError(errnum::CannotFindFile, [&] { r->SynchronizeFromMaster(); });
    r->MakeReplica();
    // A replica of another master is refused.
    root_.makeFolder("C:\\ALTRO");
    storage::Database::createEmpty(platform::resolvePath("C:\\ALTRO\\m.mdb"), kSchema);
    Replicas altro;
    altro.DatabaseName = "C:\\ALTRO\\m.mdb";
    altro.ReplicaName = kReplica;
    altro.DBDocuments()->Add("Clienti");
    altro.MakeReplica();
    ASSERT_FALSE(altro.lastError());
    expectError(storage::replicaerr::NotSameReplicaSet, [&] { r->SynchronizeFromReplica(); });
}

// Waits for a child that was to kill itself: whether it died of a signal.
bool uccisoDaSegnale(const kaldu::test::Child& figlio) {
    int stato = 0;
    const bool ucciso = ::waitpid(figlio.pid, &stato, 0) == figlio.pid && WIFSIGNALED(stato);
    ::close(figlio.output);
    ::close(figlio.signal);
    return ucciso;
}

// The environment of every company, through the application object.
class AmbienteTest : public ReplicasTest {
protected:
    void SetUp() override {
        ReplicasTest::SetUp();
        // 01 and 02 share the master (paths differing in case); 03 has its
        // own orders folder and the same master; 04 and 05 have none.
        sql("INSERT INTO Aziende (Azienda, PathDataWareHouse, DBRaccoltaOrdini) VALUES "
            "('01', 'C:\\DWH\\vorsep.mdb', ''), ('02', 'c:\\dwh\\VORSEP.MDB', ''), "
            "('03', 'C:\\DWH\\vorsep.mdb', 'C:\\ORDINI'), ('04', '', ''), ('05', '', '')");
        root_.write("C:\\VORSEP\\KALDU2000\\Azienda01\\vecchio.txt", "vecchio");
        root_.write("C:\\VORSEP\\KALDU2000\\Azienda01\\Manif3\\vorsep.mdb", "evento");
        root_.write("C:\\VORSEP\\KALDU2000\\Azienda07\\f.dat", "ex azienda");
        core::G().ModalitaSilenziosa = true;
        app_ = std::make_unique<CKALDU>();
    }
    void TearDown() override {
        app_.reset();
        ReplicasTest::TearDown();
    }
    std::shared_ptr<Azienda> azienda(const char* codice) { return app_->Aziende()->Item(codice); }

    std::unique_ptr<CKALDU> app_;
};

TEST_F(AmbienteTest, CreaAmbienteKeepsTheOldFilesAndSettlesTheOrdersFolders) {
    app_->CreaAmbiente();
    const std::string copia = app_->CopiaAmbiente();
    ASSERT_FALSE(copia.empty());
    EXPECT_EQ(contenuto(copia + "\\Azienda01\\vecchio.txt"), "vecchio");
    EXPECT_EQ(contenuto(copia + "\\Azienda07\\f.dat"), "ex azienda");
    EXPECT_FALSE(platform::FolderExists("C:\\VORSEP\\KALDU2000\\Azienda07"));
    EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda01\\Manif3\\vorsep.mdb"), "evento");

    EXPECT_EQ(righe("SELECT Azienda, DBRaccoltaOrdini FROM Aziende ORDER BY Azienda"),
              "01|C:\\VORSEP\\KALDU2000\\Azienda01;02|C:\\VORSEP\\KALDU2000\\Azienda01;"
              "03|C:\\VORSEP\\KALDU2000\\Azienda01;04|C:\\VORSEP\\KALDU2000\\Azienda04;"
              "05|C:\\VORSEP\\KALDU2000\\Azienda05");
    EXPECT_EQ(app_->Aziende()->Count(), 5);
    for (const char* codice : {"01", "02", "03"}) {
        EXPECT_FALSE(azienda(codice)->lastError()) << codice;
        EXPECT_TRUE(platform::FileExists(azienda(codice)->GetPath() + "\\vorsep.mdb")) << codice;
    }
    // Without a warehouse database there is no replica, and it is said.
    EXPECT_TRUE(azienda("04")->lastError());
}

// A company whose master is not named or is no database keeps its files;
// the others' files still go to the backup.
TEST_F(AmbienteTest, ACompanyWithoutAUsableMasterKeepsItsFiles) {
    root_.write("C:\\DWH\\rotto.mdb", "not a database");
    azienda("05")->PathDataWareHouse = "C:\\DWH\\rotto.mdb";
    root_.write("C:\\VORSEP\\KALDU2000\\Azienda04\\vorsep.mdb", "dati 04");
    root_.write("C:\\VORSEP\\KALDU2000\\Azienda05\\vorsep.mdb", "dati 05");
    app_->CreaAmbiente();

    for (const char* codice : {"04", "05"}) {
        const auto az = azienda(codice);
        EXPECT_EQ(contenuto(az->GetPath() + "\\vorsep.mdb"), std::string("dati ") + codice);
        ASSERT_TRUE(az->lastError()) << codice;
        EXPECT_EQ(az->EsitoAmbiente(), "replica not made, the company's files left in " + az->GetPath());
    }
    EXPECT_EQ(azienda("04")->lastError()->number(), errnum::CannotFindFile);
    EXPECT_NE(std::string(azienda("05")->lastError()->what()).find("rotto.mdb"), std::string::npos)
        << azienda("05")->lastError()->what();
    EXPECT_EQ(contenuto(app_->CopiaAmbiente() + "\\Azienda01\\vecchio.txt"), "vecchio");
    EXPECT_FALSE(azienda("01")->lastError());
}

// A master that opens but gives no replica (another station holds it):
// the company's files come back from the backup, and it is said where
// they were kept.
TEST_F(AmbienteTest, ACompanyWhoseReplicaFailsGetsItsFilesBack) {
    root_.write(kReplica, "replica vecchia");
    auto tenuto = master();
    app_->CreaAmbiente();

    const std::string copia = app_->CopiaAmbiente();
    ASSERT_FALSE(copia.empty());
    EXPECT_EQ(contenuto(kReplica), "replica vecchia");
    EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda01\\vecchio.txt"), "vecchio");
    ASSERT_TRUE(azienda("01")->lastError());
    EXPECT_EQ(azienda("01")->EsitoAmbiente(),
              "replica not made, the company's files put back from " + copia + "\\Azienda01");
    EXPECT_FALSE(platform::FolderExists(copia + "\\Azienda01"));
    // A folder of no listed company still goes to the backup.
    EXPECT_EQ(contenuto(copia + "\\Azienda07\\f.dat"), "ex azienda");
}

// A rebuild that stops (table Aziende cannot be written) after the files
// were moved: every company not reached gets its files back and says why.
TEST_F(AmbienteTest, ARebuildThatStopsPutsBackTheFilesOfTheCompaniesNotReached) {
    db_.reset();
    auto tenuto = storage::Database::open(platform::resolvePath(kConfigurazione), {.exclusive = true});
    EXPECT_THROW(app_->CreaAmbiente(), Error);
    tenuto.reset();

    EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda01\\vecchio.txt"), "vecchio");
    ASSERT_TRUE(azienda("01")->lastError());
    EXPECT_NE(std::string(azienda("01")->lastError()->what()).find("stopped before this company"),
              std::string::npos);
    EXPECT_EQ(azienda("01")->EsitoAmbiente().rfind("replica not made, the company's files put back from ", 0),
              0u)
        << azienda("01")->EsitoAmbiente();
}

TEST_F(AmbienteTest, ProgressNamesEachCompanyInListOrder) {
    struct Registro : ProgressoAziende {
        std::vector<std::string> voci;
        void azienda(std::string_view codice, int numero, int totale) override {
            voci.push_back(std::to_string(numero) + "/" + std::to_string(totale) + " " + std::string(codice));
        }
        void fine() override { voci.push_back("fine"); }
    };
    std::vector<std::string> attese;
    int numero = 0;
    const auto elenco = app_->Aziende()->NewEnum();
    for (const auto& a : elenco)
        attese.push_back(std::to_string(++numero) + "/" + std::to_string(elenco.size()) + " " + a->Azienda);
    attese.push_back("fine");
    Registro crea, importa;
    app_->CreaAmbiente(&crea);
    app_->ImportaDati(&importa);
    EXPECT_EQ(crea.voci, attese);
    EXPECT_EQ(importa.voci, attese);
}

TEST_F(AmbienteTest, ChangesOfOneCompanyReachTheOtherThroughTheMaster) {
    app_->CreaAmbiente();
    storage::Database::open(platform::resolvePath(kReplica))
        ->execute("INSERT INTO TestateOrdiniFiera VALUES ('B', 7, 'C1')");
    master()->execute("UPDATE Clienti SET nome = 'Rossi spa'");

    app_->EsportaDati();
    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_EQ(azienda("01")->EsitoAmbiente(),
              "exported to C:\\DWH\\vorsep.mdb: 1 inserted, 0 updated, 0 deleted");
    app_->ImportaDati();
    auto seconda =
        storage::Database::open(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda02\\vorsep.mdb"));
    auto rs = seconda->openQuery("SELECT COUNT(*) FROM TestateOrdiniFiera WHERE Numero = 7");
    EXPECT_EQ(rs.field(0).toInt(), 1);
    EXPECT_EQ(seconda->openQuery("SELECT nome FROM Clienti").field(0).textOr(), "Rossi spa");
    // A company whose replica is missing: its folder is made, the failure kept, no box.
    EXPECT_TRUE(azienda("05")->lastError());
    EXPECT_TRUE(platform::FolderExists("C:\\VORSEP\\KALDU2000\\Azienda05"));
    std::filesystem::remove(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Azienda03\\vorsep.mdb"));
    box_.clear();
    azienda("03")->ImportaDati();
    EXPECT_EQ(azienda("03")->lastError()->number(), errnum::CannotFindFile);
    EXPECT_TRUE(box_.calls().empty());
}

// A database another process keeps open is waited for, as every writer
// waits; one never let go is neither moved nor replaced, and the company
// says why.
TEST_F(AmbienteTest, ADatabaseInUseIsNeitherMovedNorReplaced) {
    app_->CreaAmbiente();
    auto inUso = storage::Database::open(platform::resolvePath(kReplica));
    inUso->execute("INSERT INTO TestateOrdiniFiera VALUES ('B', 9, 'C1')");
    root_.write("C:\\VORSEP\\KALDU2000\\Azienda01\\altro.txt", "altro");
    platform::FakeClock clock({2026, 12, 18, 9, 0, 0, 0});
    platform::ScopedClock scopedClock(clock);
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    app_->CreaAmbiente();

    EXPECT_FALSE(notice.texts.empty());
    ASSERT_TRUE(azienda("01")->lastError());
    EXPECT_EQ(azienda("01")->lastError()->number(), errnum::DatabaseLocked);
    EXPECT_NE(std::string(azienda("01")->lastError()->what()).find("could not be moved to the backup"),
              std::string::npos)
        << azienda("01")->lastError()->what();
    EXPECT_FALSE(azienda("02")->lastError());
    // Every file of the company is where it was, the mark gone.
    EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda01\\altro.txt"), "altro");
    EXPECT_FALSE(RicostruzioneInterrotta("01"));
    // The open database still is the replica it was, and still works.
    inUso->execute("INSERT INTO Clienti (cliente) VALUES ('C9')");
    EXPECT_EQ(inUso->openQuery("SELECT COUNT(*) FROM TestateOrdiniFiera WHERE Numero = 9").field(0).toInt(),
              1);
}

// One rebuild of a data folder at a time: one that finds another running
// waits for it, and gives up after the wait without touching a file.
TEST_F(AmbienteTest, ARebuildWaitsForTheOneRunning) {
    root_.write(kReplica, "replica vecchia");
    storage::FileLock inCorso(platform::resolvePath("C:\\VORSEP\\KALDU2000\\CopieAmbiente"),
                              storage::FileLock::Mode::Exclusive, false);
    platform::FakeClock clock({2026, 12, 18, 9, 0, 0, 0});
    platform::ScopedClock scopedClock(clock);
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    try {
        app_->CreaAmbiente();
        ADD_FAILURE() << "a rebuild beside a running one went on";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::DatabaseLocked);
    }
    EXPECT_FALSE(notice.texts.empty());
    EXPECT_EQ(contenuto(kReplica), "replica vecchia");
    EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda07\\f.dat"), "ex azienda");

    // The rebuild of one company waits the same way.
    azienda("01")->CreaAmbiente();
    ASSERT_TRUE(azienda("01")->lastError());
    EXPECT_EQ(azienda("01")->lastError()->number(), errnum::DatabaseLocked);
    EXPECT_EQ(contenuto(kReplica), "replica vecchia");

    inCorso.release();
    app_->CreaAmbiente();
    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_EQ(contenuto(app_->CopiaAmbiente() + "\\Azienda01\\vorsep.mdb"), "replica vecchia");
}

// A rebuild that takes over a killed one keeps the backup folders its mark
// named; a removal of the mark that cannot be made durable is said.
TEST_F(AmbienteTest, TheRebuildMarkKeepsEarlierBackupsAndSaysWhenItsRemovalIsNotDurable) {
    const auto cartella = root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda09");
    auto primo = std::make_unique<SegnoRicostruzione>(cartella, "C:\\COPIA1");
    primo.reset();  // a killed run: the mark stays
    SegnoRicostruzione secondo(cartella, "C:\\COPIA2");
    EXPECT_EQ(RicostruzioneInterrotta("09"), (std::vector<std::string>{"C:\\COPIA1", "C:\\COPIA2"}));

    std::filesystem::remove_all(cartella);
    try {
        secondo.togli();
        ADD_FAILURE() << "a removal whose folder cannot be flushed passed";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::PathFileAccess);
        EXPECT_NE(std::string(e.what()).find("flushed"), std::string::npos) << e.what();
    }
}

// A killed commit's super-journal beside the company database is removed
// under the database's lock, never copied into the backup.
TEST_F(AmbienteTest, AnOrphanedSuperJournalIsRemovedNotCopied) {
    root_.write(kReplica, "replica vecchia");
    const std::string super = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb-mj0A1B2C93F";
    root_.write(super, std::string("/nessuna/cartella/vorsep.mdb-journal\0", 37));
    app_->CreaAmbiente();

    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_EQ(contenuto(app_->CopiaAmbiente() + "\\Azienda01\\vorsep.mdb"), "replica vecchia");
    EXPECT_FALSE(platform::FileExists(app_->CopiaAmbiente() + "\\Azienda01\\vorsep.mdb-mj0A1B2C93F"));
    EXPECT_FALSE(platform::FileExists(super));

    // An exchange removes one too, unless another process has the database
    // open (a live run of it may own it).
    root_.write(super, std::string("/nessuna/cartella/vorsep.mdb-journal\0", 37));
    {
        auto aperto = storage::Database::open(platform::resolvePath(kReplica));
        azienda("01")->ImportaDati();
        EXPECT_TRUE(platform::FileExists(super));
    }
    azienda("01")->ImportaDati();
    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_FALSE(platform::FileExists(super));
}

// An exchange killed after its journals named its super-journal, before
// their headers were written (so the engine never takes them for hot, and
// never reads the super-journal): the next completed export leaves no
// super-journal beside either database, whichever exchange was killed.
TEST_F(AmbienteTest, AKilledExchangesSuperJournalIsGoneAfterTheNextExport) {
    app_->CreaAmbiente();
    ASSERT_FALSE(azienda("01")->lastError());
    const auto master = platform::resolvePath(kMaster);
    const auto replica = platform::resolvePath(kReplica);
    const auto rimasti = [&] {
        std::vector<std::string> nomi;
        for (const auto& cartella : {master.parent_path(), replica.parent_path()})
            for (const auto& e : std::filesystem::directory_iterator(cartella))
                if (storage::isSuperJournalName(e.path().filename().string()))
                    nomi.push_back(e.path().filename().string());
        return nomi;
    };
    for (const auto& [principale, altro] : {std::pair{master, replica}, std::pair{replica, master}}) {
        SCOPED_TRACE(principale.string());
        ASSERT_EQ(kaldu::test::leaveStoppedCommit(
                      principale, altro,
                      "CREATE TABLE IF NOT EXISTS main.Ucciso (x); INSERT INTO main.Ucciso "
                      "VALUES (1); CREATE TABLE IF NOT EXISTS b.Ucciso (x); INSERT INTO "
                      "b.Ucciso VALUES (1)"),
                  "");
        ASSERT_EQ(rimasti().size(), 1u);
        for (const auto& db : {principale, altro}) {
            auto journal = db;
            journal += "-journal";
            if (!std::filesystem::exists(journal))
                continue;
            // The header as it is before the journal is first flushed.
            std::fstream f(journal, std::ios::binary | std::ios::in | std::ios::out);
            f.write(std::string(12, '\0').data(), 12);
        }

        app_->EsportaDati();
        EXPECT_FALSE(azienda("01")->lastError());
        EXPECT_EQ(rimasti(), std::vector<std::string>{});
    }
}

// A holder that lets go while the rebuild waits: its file is moved, and
// the company gets its replica.
TEST_F(AmbienteTest, AHolderThatLetsGoIsWaitedFor) {
    root_.write(kReplica, "replica vecchia");
    auto tenuta = std::make_unique<storage::FileLock>(platform::resolvePath(kReplica),
                                                      storage::FileLock::Mode::Shared, false);
    platform::FakeClock clock({2026, 12, 18, 9, 0, 0, 0});
    platform::ScopedClock scopedClock(clock);
    kaldu::test::RecordingWaitNotice notice;
    notice.during = [&](const std::string&) { tenuta.reset(); };
    platform::ScopedWaitNotice scopedNotice(notice);
    app_->CreaAmbiente();

    EXPECT_EQ(notice.texts.size(), 1u);
    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_EQ(contenuto(app_->CopiaAmbiente() + "\\Azienda01\\vorsep.mdb"), "replica vecchia");
    EXPECT_NE(contenuto(kReplica), "replica vecchia");
}

// Without a backup folder nothing is moved, and no company whose folder
// holds files gets a new replica: those files are never touched.
TEST_F(AmbienteTest, WithoutABackupFolderNoFileIsTouched) {
    root_.write(kReplica, "replica vecchia");
    const auto copie = platform::resolvePath("C:\\VORSEP\\KALDU2000\\CopieAmbiente");
    const struct {
        const char* nome;
        std::function<void()> prepara;
        std::string perche;
    } casi[] = {
        {"a file", [&] { root_.write("C:\\VORSEP\\KALDU2000\\CopieAmbiente", "file"); },
         "CopieAmbiente is a file, not a folder"},
        {"a dangling link", [&] { std::filesystem::create_symlink(copie.parent_path() / "nessuna", copie); },
         "CopieAmbiente is a link to " + (copie.parent_path() / "nessuna").string() +
             ", which does not exist"},
    };
    for (const auto& [nome, prepara, perche] : casi) {
        SCOPED_TRACE(nome);
        std::filesystem::remove(copie);
        prepara();
        app_->CreaAmbiente();

        EXPECT_TRUE(app_->CopiaAmbiente().empty());
        EXPECT_EQ(contenuto(kReplica), "replica vecchia");
        EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda01\\vecchio.txt"), "vecchio");
        EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda07\\f.dat"), "ex azienda");
        ASSERT_TRUE(azienda("01")->lastError());
        const std::string detto = azienda("01")->lastError()->what();
        EXPECT_NE(detto.find("backup folder could not be made"), std::string::npos) << detto;
        EXPECT_NE(detto.find(perche), std::string::npos) << detto;
        EXPECT_FALSE(RicostruzioneInterrotta("01"));
    }
}

// A rebuild killed after the files were moved, before the replica: the
// company folder is marked with where its files are, every exchange is
// refused, and the next rebuild ends the mark.
TEST_F(AmbienteTest, AKilledRebuildLeavesItsMarkUntilARebuildEnds) {
    root_.write(kReplica, "replica vecchia");
    const auto figlio = kaldu::test::startChild([&](int, int) {
        struct Uccidi : ProgressoAziende {
            void azienda(std::string_view codice, int, int) override {
                if (codice == "01")
                    ::raise(SIGKILL);
            }
            void fine() override {}
        } uccidi;
        app_->CreaAmbiente(&uccidi);
        return 0;
    });
    ASSERT_TRUE(uccisoDaSegnale(figlio));

    EXPECT_FALSE(platform::FileExists(kReplica));
    const auto copie = RicostruzioneInterrotta("01");
    ASSERT_TRUE(copie);
    ASSERT_EQ(copie->size(), 1u);
    EXPECT_EQ(contenuto(copie->front() + "\\vorsep.mdb"), "replica vecchia");
    EXPECT_NE(DescriviRicostruzioneInterrotta("01").find(copie->front()), std::string::npos);
    EXPECT_NE(DescriviLavoriInterrotti("01").find(copie->front()), std::string::npos);

    app_ = std::make_unique<CKALDU>();
    azienda("01")->ImportaDati();
    ASSERT_TRUE(azienda("01")->lastError());
    EXPECT_NE(std::string(azienda("01")->lastError()->what()).find(copie->front()), std::string::npos);
    EXPECT_FALSE(platform::FileExists(kReplica));

    app_->CreaAmbiente();
    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_TRUE(platform::FileExists(kReplica));
    EXPECT_FALSE(RicostruzioneInterrotta("01"));
    EXPECT_EQ(contenuto(copie->front() + "\\vorsep.mdb"), "replica vecchia");
}

// The names in a folder of the data root, sorted.
std::vector<std::string> nomiIn(const std::string& cartella) {
    std::vector<std::string> nomi;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(platform::resolvePath(cartella), ec), fine; !ec && it != fine;
         it.increment(ec))
        nomi.push_back(it->path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

// Whether a journal, or a lock file of one, is among `nomi`.
bool haGiornale(const std::vector<std::string>& nomi) {
    return std::any_of(nomi.begin(), nomi.end(), [](const std::string& n) {
        return n.ends_with("-journal") || n.ends_with("-journal.lck");
    });
}

// What table Clienti of the database `file` holds, and whether it is whole.
std::string statoClienti(const std::string& file) {
    auto db = storage::Database::open(platform::resolvePath(file), {.readOnly = true});
    return db->openQuery("PRAGMA integrity_check").field(0).textOr() + " " +
           std::to_string(db->openQuery("SELECT COUNT(*) FROM Clienti").field(0).toInt());
}

// A writer killed part-way through a transaction that spilled into the
// database file leaves its journal hot. The rebuild rolls it back where it
// belongs and moves the database alone: the backup holds the state before
// the transaction, and no journal travels on its own.
TEST_F(AmbienteTest, AKilledWritersJournalIsRolledBackBeforeTheDatabaseMoves) {
    app_->CreaAmbiente();
    ASSERT_FALSE(azienda("01")->lastError());
    const auto replica = platform::resolvePath(kReplica);
    auto scrittore = kaldu::test::startChild([&](int report, int) {
        auto db = storage::Database::open(replica);
        db->execute("PRAGMA cache_size = 10");
        storage::Transaction t(*db);
        db->execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO Clienti (cliente, nome) SELECT 'K' || i, 'riempie le pagine del file' FROM n");
        kaldu::test::report(report, "scritto");
        ::pause();
        return 0;
    });
    kaldu::test::killAfterFirstReport(scrittore);
    std::filesystem::path giornale = replica;
    giornale += "-journal";
    ASSERT_TRUE(std::filesystem::exists(giornale));

    app_->CreaAmbiente();
    ASSERT_FALSE(azienda("01")->lastError()) << azienda("01")->lastError()->what();
    const std::string copia = app_->CopiaAmbiente() + "\\Azienda01";
    EXPECT_EQ(nomiIn(copia), std::vector<std::string>{"vorsep.mdb"});
    EXPECT_FALSE(haGiornale(nomiIn("C:\\VORSEP\\KALDU2000\\Azienda01")));
    EXPECT_EQ(statoClienti(copia + "\\vorsep.mdb"), "ok 1");
}

// A transaction that ends while the rebuild waits for its database takes
// its journal with it: no failure, and the database moves with the
// transaction's rows.
TEST_F(AmbienteTest, AJournalThatGoesWhileTheRebuildWaitsIsNoFailure) {
    app_->CreaAmbiente();
    auto scrittore = storage::Database::open(platform::resolvePath(kReplica));
    auto transazione = std::make_unique<storage::Transaction>(*scrittore);
    scrittore->execute("INSERT INTO Clienti (cliente) VALUES ('C9')");
    ASSERT_TRUE(platform::FileExists(std::string(kReplica) + "-journal"));
    platform::FakeClock clock({2026, 12, 18, 9, 0, 0, 0});
    platform::ScopedClock scopedClock(clock);
    kaldu::test::RecordingWaitNotice notice;
    notice.during = [&](const std::string&) {
        if (!transazione)
            return;
        transazione->commit();
        transazione.reset();
        scrittore->close();
    };
    platform::ScopedWaitNotice scopedNotice(notice);
    app_->CreaAmbiente();

    EXPECT_FALSE(notice.texts.empty());
    ASSERT_FALSE(azienda("01")->lastError()) << azienda("01")->lastError()->what();
    const std::string copia = app_->CopiaAmbiente() + "\\Azienda01";
    EXPECT_EQ(nomiIn(copia), std::vector<std::string>{"vorsep.mdb"});
    EXPECT_FALSE(haGiornale(nomiIn("C:\\VORSEP\\KALDU2000\\Azienda01")));
    EXPECT_EQ(statoClienti(copia + "\\vorsep.mdb"), "ok 2");
}

// A reader of another tool: the sqlite3 program in a read transaction on
// `file`, which takes SQLite's shared lock and no lock file of ours, until
// finisci().
class LettoreEsterno {
public:
    LettoreEsterno(const std::filesystem::path& file, const std::filesystem::path& segnale) {
        int ingresso[2];
        if (::pipe(ingresso) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(ingresso[0], 0);
            ::close(ingresso[0]);
            ::close(ingresso[1]);
            const int nulla = ::open("/dev/null", O_WRONLY);
            ::dup2(nulla, 1);
            ::execl("/usr/bin/sqlite3", "sqlite3", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ingresso[0]);
        in_ = ingresso[1];
        // The answer to the last query goes to `segnale`: once it is there,
        // the read transaction holds its lock.
        scrivi("BEGIN;\nSELECT COUNT(*) FROM Clienti;\n.once '" + segnale.string() + "'\nSELECT 'letto';\n");
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(segnale);
            std::string riga;
            if (std::getline(in, riga) && riga == "letto")
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw std::runtime_error("the sqlite3 program did not read");
    }
    ~LettoreEsterno() { finisci(); }
    LettoreEsterno(const LettoreEsterno&) = delete;
    LettoreEsterno& operator=(const LettoreEsterno&) = delete;

    void finisci() {
        if (in_ < 0)
            return;
        scrivi("COMMIT;\n.quit\n");
        ::close(in_);
        in_ = -1;
        int stato = 0;
        ::waitpid(pid_, &stato, 0);
    }

private:
    void scrivi(const std::string& testo) { (void)!::write(in_, testo.data(), testo.size()); }

    pid_t pid_ = -1;
    int in_ = -1;
};

// A reader of another tool keeps the database from being moved: one held
// past the wait fails the company with the wait's reason and its files
// stay; one that lets go while the rebuild waits is waited for.
TEST_F(AmbienteTest, AReaderOfAnotherToolIsWaitedFor) {
    if (::access("/usr/bin/sqlite3", X_OK) != 0)
        GTEST_SKIP() << "the sqlite3 program is not installed";
    app_->CreaAmbiente();
    const auto replica = platform::resolvePath(kReplica);
    const auto segnale = replica.parent_path().parent_path() / "letto.txt";
    platform::FakeClock clock({2026, 12, 18, 9, 0, 0, 0});
    platform::ScopedClock scopedClock(clock);
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    root_.write("C:\\VORSEP\\KALDU2000\\Azienda01\\altro.txt", "altro");
    {
        LettoreEsterno lettore(replica, segnale);
        app_->CreaAmbiente();
        ASSERT_TRUE(azienda("01")->lastError());
        const std::string detto = azienda("01")->lastError()->what();
        EXPECT_TRUE(errnum::isHeldByAnother(azienda("01")->lastError()->number())) << detto;
        EXPECT_NE(detto.find("could not be moved to the backup"), std::string::npos) << detto;
        EXPECT_FALSE(notice.texts.empty());
        EXPECT_EQ(statoClienti(kReplica), "ok 1");
        EXPECT_EQ(contenuto("C:\\VORSEP\\KALDU2000\\Azienda01\\altro.txt"), "altro");
    }

    std::filesystem::remove(segnale);
    LettoreEsterno lettore(replica, segnale);
    notice.texts.clear();
    notice.during = [&](const std::string&) { lettore.finisci(); };
    app_->CreaAmbiente();
    EXPECT_EQ(notice.texts.size(), 1u);
    ASSERT_FALSE(azienda("01")->lastError()) << azienda("01")->lastError()->what();
    EXPECT_EQ(statoClienti(app_->CopiaAmbiente() + "\\Azienda01\\vorsep.mdb"), "ok 1");
}

// A rebuild killed while it wrote its mark leaves the mark's temporary file
// in the company folder; the next rebuild removes it, and leaves the
// temporary files of other writers alone.
TEST_F(AmbienteTest, WhatAKilledMarkWriterLeftGoesWithTheNextRebuild) {
    root_.write(kReplica, "replica vecchia");
    const std::string cartella = "C:\\VORSEP\\KALDU2000\\Azienda01";
    const auto figlio = kaldu::test::startChild([&](int, int) {
        struct Uccidi : platform::ReplacementSteps {
            void step(Step s, const std::filesystem::path& path) override {
                if (s == Step::FileSynced && path.filename() == ".ricostruzione-ambiente")
                    ::raise(SIGKILL);
            }
        } uccidi;
        platform::ScopedReplacementSteps scoped(uccidi);
        app_->CreaAmbiente();
        return 0;
    });
    ASSERT_TRUE(uccisoDaSegnale(figlio));
    const auto nascosti = [&] {
        std::vector<std::string> trovati;
        for (const auto& n : nomiIn(cartella))
            if (n.starts_with(".") && !n.ends_with(".lck"))
                trovati.push_back(n);
        return trovati;
    };
    ASSERT_EQ(nascosti().size(), 1u);
    EXPECT_FALSE(RicostruzioneInterrotta("01"));
    root_.write(cartella + "\\.kaldu-aB3xYz", "another writer's");

    app_ = std::make_unique<CKALDU>();
    app_->CreaAmbiente();
    EXPECT_FALSE(azienda("01")->lastError());
    EXPECT_EQ(nascosti(), std::vector<std::string>{".kaldu-aB3xYz"});
    EXPECT_EQ(contenuto(app_->CopiaAmbiente() + "\\Azienda01\\vorsep.mdb"), "replica vecchia");
}

}  // namespace
}  // namespace kaldu::model::test
