// The company database from the warehouse: the eighteen tables copied in
// one transaction with their indexes kept, and every refusal leaving the
// company database as it was.
#include "hostfiles/ArchiviDaDataWarehouse.h"
#include "hostfiles/DatabaseAzienda.h"
#include "hostfiles/TestiImportazione.h"
#include "model/SegnoRicostruzione.h"
#include "platform/Error.h"
#include "storage/Statement.h"
#include "storage/Templates.h"
#include "tests/hostfiles/ImportaFixture.h"
#include "tests/hostfiles/ReplicaAzienda.h"
#include "warehouse/BloccoCaricamentoDwh.h"
#include "warehouse/ParametriDwh.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace kaldu::hostfiles::test {
namespace {

// Runs CreaArchiviDaDataWarehouse on database files built from the "vorsep" template. The fixture
// puts rows "1" and "2" in each warehouse table to be copied, and gives the company Agenti "9" and
// Clienti "7", so the agent codes alone tell the new state ("12") from the old ("9"). A test then
// spoils one thing, such as a table, a lock, the parameters or the process itself, runs the copy,
// and checks the outcome, the message box and the tables.
constexpr const char* kDwh = "C:\\DWH01\\vorsep.mdb";

class ArchiviDwhTest : public ImportaTest {
protected:
    void SetUp() override {
        ImportaTest::SetUp();
        scriviParametri();
        root_.makeFolder("C:\\DWH01");
        storage::CreateFromSchema("vorsep", host(kDwh));
        auto dwh = storage::Database::open(host(kDwh));
        for (const char* t : kTabelleDaDataWarehouse) {
            // One value in every column makes each row's keys differ from the other row's, so two
            // rows fit under the unique indexes.
            riempi(*dwh, t, "1");
            riempi(*dwh, t, "2");
        }
        dwh->close();
        // The company database as an earlier load left it.
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        storage::CreateFromSchema("vorsep", host(kDbAzienda));
        auto db = storage::Database::open(host(kDbAzienda));
        // Agenti is among the copied tables, so this row must go on success and stay on failure.
        riempi(*db, "Agenti", "9");
        // Clienti is not among the copied tables, so its single row must survive even a successful
        // copy.
        riempi(*db, "Clienti", "7");
        db->close();
    }

    void scriviParametri() {
        warehouse::ParametriDwh p;
        p.LocazioneDB = "C:\\DWH01";
        p.CodiceDitta = "001";
        p.IndirizzoIP = "127.0.0.1";
        p.ClienteDa = "0000001";
        p.ClienteA = "9999999";
        // An empty string is success here; on failure ASSERT leaves this helper only, and the
        // calling test goes on.
        ASSERT_EQ(warehouse::ScriviParametriDwh("01", p), "");
    }

    // One row with `valore` in every column (counters left to the table).
    static void riempi(storage::Database& db, const char* tabella, const std::string& valore) {
        std::string colonne, segnaposti;
        std::vector<storage::Value> valori;
        auto rs = db.openQuery("SELECT name, type, pk FROM pragma_table_info(?1)", {tabella});
        for (; !rs.eof(); rs.moveNext()) {
            // An INTEGER column that comes first in the key is left out of the insert, so SQLite
            // numbers it.
            if (rs.field(2).toInt() == 1 && rs.field(1).toText() == "INTEGER")
                continue;
            colonne += (colonne.empty() ? "\"" : ", \"") + rs.field(0).toText() + "\"";
            segnaposti += segnaposti.empty() ? "?" : ", ?";
            // Column, placeholder and value are added in the same pass, which keeps the three
            // lists equal in length and order.
            valori.emplace_back(valore);
        }
        db.execute(std::string("INSERT INTO \"") + tabella + "\" (" + colonne + ") VALUES (" + segnaposti +
                       ")",
                   valori);
    }
    std::string agenti() {
        // Opens the file anew on each call, so it sees what was committed and not the state of
        // another connection.
        auto db = storage::Database::open(host(kDbAzienda));
        std::string codici;
        for (auto rs = db->openQuery("SELECT Agente FROM Agenti ORDER BY Agente"); !rs.eof(); rs.moveNext())
            codici += rs.field(0).toText();
        // The codes are joined without a separator: agents "1" and "2" read "12".
        return codici;
    }
    // Runs the copy, which must succeed with each of the 18 tables holding
    // and counting the warehouse's two rows.
    void copiaOgniTabella() {
        const auto esito = CreaArchiviDaDataWarehouse();
        ASSERT_TRUE(esito.ok()) << esito.motivo;
        ASSERT_EQ(esito.tabelle.size(), 18u);
        for (const auto& [tabella, n] : esito.tabelle) {
            // The count reported and the rows found are checked apart, since either could be wrong
            // alone.
            EXPECT_EQ(n, 2) << tabella;
            EXPECT_EQ(righe(kDbAzienda, tabella), 2) << tabella;
        }
    }
    std::string ultimoTesto() const { return box_.calls().empty() ? "" : box_.calls().back().text; }
};

TEST_F(ArchiviDwhTest, EveryTableIsCopiedWithItsIndexesAndTheOthersStay) {
    copiaOgniTabella();
    EXPECT_EQ(agenti(), "12");
    EXPECT_EQ(righe(kDbAzienda, "Clienti"), 1) << "tables not copied are left as they are";

    auto db = storage::Database::open(host(kDbAzienda));
    // A seek through a named index finds its row only if that index exists and covers the copied
    // rows, which a plain row count would not show.
    for (const auto& [tabella, indice, chiave] : {std::tuple{"Agenti", "PrimaryKey", "2"},
                                                  {"Testata_Listini", "Codice", "2"},
                                                  {"articoli", "PrimaryKey", "1"}}) {
        auto rs = db->openTable(tabella);
        rs.setIndex(indice);
        rs.seek("=", {chiave});
        EXPECT_FALSE(rs.noMatch()) << tabella << " " << indice;
    }
    db->close();

    // The last box shows only the seconds, a number with the Italian comma.
    const std::string secondi = ultimoTesto();
    ASSERT_FALSE(secondi.empty());
    // E and the signs are accepted because a very short time may be written with an exponent.
    EXPECT_EQ(secondi.find_first_not_of("0123456789,E-+"), std::string::npos) << secondi;
    EXPECT_EQ(ui_.pointer(), platform::POINTER_DEFAULT);

    // A second run gives the same tables.
    ASSERT_TRUE(CreaArchiviDaDataWarehouse().ok());
    // Rows added to the old ones instead of replacing them would show here as repeated codes or a
    // failed run.
    EXPECT_EQ(agenti(), "12");
}

// On a company database that is a replica every copied row is also logged
// by the change capture: the count is still the rows copied.
TEST_F(ArchiviDwhTest, OnAReplicaEachTableCountsTheRowsCopied) {
    rendiReplica(host(kDbAzienda), {kTabelleDaDataWarehouse.begin(), kTabelleDaDataWarehouse.end()});
    copiaOgniTabella();
    // Two rows in each of 18 tables make 36; the log must hold more than that, while the counts
    // reported by the copy stay at 2 per table.
    EXPECT_GT(righe(kDbAzienda, "_kaldu_replica_log"), 18 * 2) << "the copy was not captured";
}

TEST_F(ArchiviDwhTest, AMissingCompanyDatabaseOrTableIsMadeFromTheTemplate) {
    {
        auto db = storage::Database::open(host(kDbAzienda));
        db->execute("DROP TABLE Testata_Listini");
        db->close();
    }
    ASSERT_TRUE(CreaArchiviDaDataWarehouse().ok());
    auto db = storage::Database::open(host(kDbAzienda));
    auto rs = db->openTable("Testata_Listini");
    rs.setIndex("PrimaryKey");
    // The primary key has four columns, each filled with "1" by the fixture, so the seek also
    // shows that the remade table has its full key.
    rs.seek("=", {"1", "1", "1", "1"});
    EXPECT_FALSE(rs.noMatch());
    rs.close();
    db->close();

    // The whole file is missing now, not just one table, so the run must create the database
    // before it can copy.
    std::filesystem::remove(host(kDbAzienda));
    ASSERT_TRUE(CreaArchiviDaDataWarehouse().ok());
    EXPECT_EQ(righe(kDbAzienda, "Giacenze"), 2);
}

// A company whose rebuild was killed after its database went to the
// backup: no new database is made in its place, by this road or any other.
TEST_F(ArchiviDwhTest, AKilledRebuildIsRefusedAndNoDatabaseIsMadeInItsPlace) {
    const auto cartella = host("C:\\VORSEP\\KALDU2000\\Azienda01");
    std::filesystem::remove(host(kDbAzienda));
    { model::SegnoRicostruzione lasciato(cartella, "C:\\VORSEP\\KALDU2000\\CopieAmbiente\\X\\Azienda01"); }

    // The object that wrote the mark is already destroyed, yet the mark still counts, as it would
    // after the process died.
    const auto esito = CreaArchiviDaDataWarehouse();
    EXPECT_EQ(esito.stato, Stato::Rifiutato);
    // The reason names the backup folder, so the user learns where the database went.
    EXPECT_NE(esito.motivo.find("CopieAmbiente\\X\\Azienda01"), std::string::npos) << esito.motivo;
    EXPECT_NE(ultimoTesto().find("was interrupted"), std::string::npos) << ultimoTesto();
    EXPECT_THROW(CreaDatabaseAziendaSeManca(host(kDbAzienda)), kaldu::Error);
    // Checked after both attempts: an empty database left here would hide that the real one is in
    // the backup.
    EXPECT_FALSE(std::filesystem::exists(host(kDbAzienda)));
}

TEST_F(ArchiviDwhTest, AWarehouseWithoutATableChangesNothingAndSaysWhich) {
    {
        auto dwh = storage::Database::open(host(kDwh));
        dwh->execute("DROP TABLE anticipi");
        dwh->close();
    }
    const auto esito = CreaArchiviDaDataWarehouse();
    EXPECT_EQ(esito.stato, Stato::Fallito);
    EXPECT_NE(esito.motivo.find("anticipi"), std::string::npos) << esito.motivo;
    EXPECT_NE(ultimoTesto().find("anticipi"), std::string::npos) << ultimoTesto();
    EXPECT_EQ(agenti(), "9");
    // The table was empty before the run, so 0 means that no partial copy was committed.
    EXPECT_EQ(righe(kDbAzienda, "articoli"), 0);
    EXPECT_EQ(ui_.pointer(), platform::POINTER_DEFAULT);
}

TEST_F(ArchiviDwhTest, NeverBesideAWarehouseLoadOfTheDataRoot) {
    {
        // The lock is held by this object until the end of the block, so the run below meets a
        // load in progress.
        warehouse::BloccoCaricamentoDwh carico(warehouse::BloccoCaricamentoDwh::Modo::Carico);
        const auto esito = CreaArchiviDaDataWarehouse();
        EXPECT_EQ(esito.stato, Stato::Rifiutato);
        // Finding the prefix at position 0 means that the reason starts with it.
        EXPECT_EQ(esito.motivo.rfind("CARICAMENTO IN CORSO: ", 0), 0u) << esito.motivo;
        EXPECT_EQ(ultimoTesto(), esito.motivo);
        EXPECT_EQ(agenti(), "9");
    }
    // Two copies at once are no load: both may read the warehouse.
    warehouse::BloccoCaricamentoDwh altraCopia(warehouse::BloccoCaricamentoDwh::Modo::Lettura);
    // The load's lock was released with its block; the one held now is a reading lock, which the
    // copy's own can share.
    EXPECT_TRUE(CreaArchiviDaDataWarehouse().ok());
    EXPECT_EQ(agenti(), "12");
}

TEST_F(ArchiviDwhTest, AFailureHalfWayLeavesEveryTableOld) {
    // Warehouse rows the company's tables refuse, in late tables, written
    // past the column rules as another program could write them.
    const struct {
        const char* nome;
        const char* sql;
        const char* motivo;
    } casi[] = {
        {"one key twice (table 16)", "DROP INDEX \"Testata_Listini_PrimaryKey\"", "UNIQUE"},
        {"text too long (table 18)", "UPDATE Giacenze SET articolo = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'",
         "articolo"},
        {"text in a numeric column (table 5)", "UPDATE Articoli_In_Listino SET Serial = 'abc'", "Serial"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // The warehouse is rebuilt for each case so that damage does not add up. The company
        // database is not, so its old rows must outlast all three failures.
        std::filesystem::remove(host(kDwh));
        storage::CreateFromSchema("vorsep", host(kDwh));
        {
            auto dwh = storage::Database::open(host(kDwh));
            for (const char* t : kTabelleDaDataWarehouse) {
                riempi(*dwh, t, "1");
                riempi(*dwh, t, "2");
            }
            // Run straight on the connection handle, not through Database::execute, so the bad
            // value or the dropped index gets into the file.
            storage::Statement(dwh->handle(), c.sql).execute();
            // Possible only after the unique index was dropped above: the warehouse now holds key
            // "1" twice, and the company's table, which still has its index, refuses the second
            // row.
            if (std::string(c.motivo) == "UNIQUE")
                riempi(*dwh, "Testata_Listini", "1");
            dwh->close();
        }
        const auto esito = CreaArchiviDaDataWarehouse();
        EXPECT_EQ(esito.stato, Stato::Fallito);
        EXPECT_NE(esito.motivo.find(c.motivo), std::string::npos) << esito.motivo;
        // Tables copied before the failure are rolled back with the rest, so no counts may be
        // reported for them.
        EXPECT_TRUE(esito.tabelle.empty());
        EXPECT_EQ(agenti(), "9");
        EXPECT_EQ(righe(kDbAzienda, "articoli"), 0);
    }
}

TEST_F(ArchiviDwhTest, UnreadableLinkParametersOrAMissingWarehouseAreRefused) {
    const std::string fileParametri = warehouse::PercorsoFileParametriDwh("01");
    // A parameter file as a hand edit or an older version may have left it.
    const auto conLocazione = [&](const std::string& locazione) {
        // Only the location is set, and the encoded record is written directly to the file instead
        // of through ScriviParametriDwh, so a location that function might refuse can still be
        // tried.
        warehouse::ParametriDwh p;
        p.LocazioneDB = locazione;
        root_.write(fileParametri, warehouse::CodificaParametriDwh(p));
    };
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* testo;
        // Left empty, it makes the search in the box text succeed at once, so cases without a
        // detail check the opening text only.
        const char* motivo = "";  // in the box after the text
    };
    const std::vector<Caso> casi = {
        {"missing file", [&] { std::filesystem::remove(host(fileParametri)); }, testi::kParametriDwhMancanti},
        {"empty file", [&] { root_.write(fileParametri, ""); }, testi::kParametriDwhIlleggibili},
        {"short file", [&] { root_.write(fileParametri, std::string(100, ' ')); },
         testi::kParametriDwhIlleggibili},
        {"blank location", [&] { conLocazione(""); }, testi::kLocazioneDwhVuota},
        {"location with a tab", [&] { conLocazione("C:\\DWH\t01"); }, testi::kParametriDwhIlleggibili},
        {"the company's own folder", [&] { conLocazione("C:\\VORSEP\\KALDU2000\\Azienda01"); },
         testi::kParametriDwhIlleggibili},
        // What an older version stored for a character the file cannot hold.
        {"location with a lost character", [&] { conLocazione("C:\\DWH?"); }, testi::kParametriDwhIlleggibili,
         "LocazioneDB: carattere non ammesso"},
        {"no warehouse", [&] { std::filesystem::remove(host(kDwh)); }, testi::kDwhMancante},
        // Last: no file can be written over it.
        {"a folder at the file's name",
         [&] {
             // A folder now stands at the path, so a later scriviParametri could not restore the
             // file.
             std::filesystem::remove(host(fileParametri));
             std::filesystem::create_directory(host(fileParametri));
         },
         testi::kParametriDwhIlleggibili, "e' una cartella"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts from good parameters, but a removed warehouse is not put back. The last
        // case therefore runs without one and still expects the parameter message, so the
        // parameters must be checked before the warehouse.
        scriviParametri();
        c.prepara();
        // Clearing the earlier boxes lets the check below require exactly one for this run.
        box_.clear();
        const auto esito = CreaArchiviDaDataWarehouse();
        EXPECT_FALSE(esito.ok());
        ASSERT_EQ(box_.calls().size(), 1u);
        EXPECT_EQ(box_.calls()[0].text.rfind(c.testo, 0), 0u) << box_.calls()[0].text;
        EXPECT_NE(box_.calls()[0].text.find(c.motivo), std::string::npos) << box_.calls()[0].text;
        EXPECT_EQ(agenti(), "9");
        EXPECT_EQ(ui_.pointer(), platform::POINTER_DEFAULT);
    }
}

TEST_F(ArchiviDwhTest, AKilledRunLeavesTheTablesAllOldOrAllNew) {
    // Thirteen runs, killed after 0, 3, 6 and so on up to 36 ms, so that the kill can land at
    // different points of the copy or after its end.
    for (int attesa = 0; attesa <= 36; attesa += 3) {
        SCOPED_TRACE(attesa);
        std::filesystem::remove(host(kDbAzienda));
        storage::CreateFromSchema("vorsep", host(kDbAzienda));
        {
            // The block closes the connection before the fork, because an open SQLite connection
            // must not be carried into a child process.
            auto db = storage::Database::open(host(kDbAzienda));
            riempi(*db, "Agenti", "9");
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child leaves through _exit, so it runs neither the rest of the test nor the
            // fixture's cleanup, which would act on files the parent still uses.
            const bool ok = CreaArchiviDaDataWarehouse().ok();
            ::_exit(ok ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(attesa));
        ::kill(pid, SIGKILL);
        // The parent waits for the child to be gone before it opens the database, so none of its
        // file locks remain. If the copy had already ended, the kill changes nothing and the
        // tables are new.
        int stato = 0;
        ::waitpid(pid, &stato, 0);

        auto db = storage::Database::open(host(kDbAzienda));
        // Reading after the kill makes SQLite undo a transaction left unfinished, so this checks
        // the file as the next user would find it.
        EXPECT_EQ(db->openQuery("PRAGMA integrity_check").field(0).toText(), "ok");
        db->close();
        // Agenti decides which state the run left, and every other table must then agree with it;
        // a mixture fails.
        const bool nuove = agenti() == "12";
        if (!nuove) {
            EXPECT_EQ(agenti(), "9");
        }
        for (const char* t : kTabelleDaDataWarehouse) {
            // Agenti is left out because its old state is one row, while the other tables started
            // empty.
            if (std::string(t) != "Agenti") {
                EXPECT_EQ(righe(kDbAzienda, t), nuove ? 2 : 0) << t;
            }
        }
    }
}

}  // namespace
}  // namespace kaldu::hostfiles::test
