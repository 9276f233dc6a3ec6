// The saved queries of the warehouse database (catalogue order, log lines,
// the authorizer's refusals), the statistics fix-up and dwh.log itself.
#include "tests/warehouse/DwhFixture.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kaldu::warehouse::test {
namespace {

// The two helpers work at either end of a run: query() fills the catalogue table before the call
// under test, and righeLog() reads dwh.log back afterwards. The expected times are literals, 09:05
// in the query lines and 09:05:30 in the load's own, so the tests depend on the clock the fixture
// shows.
class QueryStatisticheDwhTest : public DwhTest {
protected:
    void query(int posizione, const std::string& nome, int tipo, const std::string& testo) {
        db_->execute("INSERT INTO QueryDataWareHouse (Posizione, Nome, Tipo, Testo) VALUES (?, ?, ?, ?)",
                     {posizione, nome, tipo, testo});
    }
    std::vector<std::string> righeLog() {
        std::vector<std::string> v;
        std::istringstream in(dwhLog());
        for (std::string r; std::getline(in, r);) {
            // getline drops only the LF, so a well-formed line still ends in CR here, and an empty
            // string means a bare LF. The empty test comes first because back() on an empty string
            // is undefined.
            EXPECT_FALSE(r.empty() || r.back() != '\r') << "line without CR LF: " << r;
            if (!r.empty() && r.back() == '\r')
                r.pop_back();
            v.push_back(r);
        }
        return v;
    }
};

TEST_F(QueryStatisticheDwhTest, WithoutSavedQueriesNothingRunsOrIsLogged) {
    EseguiQueryDwh(*db_);
    EXPECT_EQ(dwhLog(), "");
}

TEST_F(QueryStatisticheDwhTest, QueriesRunInCatalogueOrderAndAreLogged) {
    db_->executeScript("INSERT INTO zone (zona, descr) VALUES ('Z1', 'Nord');"
                       "INSERT INTO zone (zona, descr) VALUES ('Z2', 'Sud');");
    // Inserted out of order: the catalogue's position decides.
    query(3, " Aggiorna nord ", 48, "UPDATE fatturato_per_zona SET quantita = 1 WHERE zona = 'Z1'");
    query(1, "Accoda zone", 64, "INSERT INTO fatturato_per_zona (zona) SELECT zona FROM zone");
    query(2, "Solo lettura", 0, "DELETE FROM zone");  // a selection type: neither run nor logged
    query(4, "Rotta", 56, "UPDATE tabella_che_non_esiste SET x = 1");
    query(5, "Attacca", 72, "ATTACH DATABASE 'altro.mdb' AS altro");
    query(6, "Pragma", 40, "PRAGMA journal_mode = WAL");
    query(7, "Schema", 32, "DROP TABLE zone");
    // Neither half may run: the DELETE alone would empty zone, and the check for Z1 at the end
    // would fail.
    query(8, "Due frasi", 32, "DELETE FROM zone; DROP TABLE zone");
    query(9, "Transazione", 40, "COMMIT");
    query(10, "Elimina sud", 40, "DELETE FROM zone WHERE zona = 'Z2'");

    EseguiQueryDwh(*db_);

    const auto log = righeLog();
    // The word follows the type, not the SQL: 64 and 72 give Accodamento, 48 and 56 Aggiornamento,
    // 32 and 40 Eliminazione. So the ATTACH saved as 72 is logged as an Accodamento.
    const std::vector<std::pair<std::string, std::string>> attese = {
        {"Accodamento", "Accoda zone"}, {"Aggiornamento", "Aggiorna nord"}, {"Aggiornamento", "Rotta"},
        {"Accodamento", "Attacca"},     {"Eliminazione", "Pragma"},         {"Eliminazione", "Schema"},
        {"Eliminazione", "Due frasi"},  {"Eliminazione", "Transazione"},    {"Eliminazione", "Elimina sud"},
    };
    const std::set<std::string> falliscono = {"Rotta",  "Attacca",   "Pragma",
                                              "Schema", "Due frasi", "Transazione"};
    // i walks the log: a query that succeeds takes two lines, a failing one three with its error
    // in between. Three successes and six failures make 3 * 2 + 6 * 3 = 24 lines.
    std::size_t i = 0;
    for (const auto& [parola, nome] : attese) {
        SCOPED_TRACE(nome);
        ASSERT_LT(i, log.size());
        EXPECT_EQ(log[i++], "Inizio Esecuzione Query " + parola + ": " + nome + " alle 09:05");
        if (falliscono.count(nome)) {
            ASSERT_LT(i, log.size());
            EXPECT_EQ(log[i++].rfind("ERRORE ==> ", 0), 0u);
        }
        ASSERT_LT(i, log.size());
        EXPECT_EQ(log[i++], "Fine   Esecuzione Query " + parola + ": " + nome + " alle 09:05");
    }
    // Catches surplus lines, such as any left by the selection query at position 2.
    EXPECT_EQ(i, log.size());

    // Z2 was copied by position 1 before the last query removed it from zone, so it is still
    // listed here. ifnull is needed because || with a NULL gives NULL.
    EXPECT_EQ(colonna("SELECT zona || '=' || ifnull(quantita, 'Null') FROM fatturato_per_zona ORDER BY zona"),
              (std::vector<std::string>{"Z1=1.0", "Z2=Null"}));
    EXPECT_EQ(colonna("SELECT zona FROM zone"), std::vector<std::string>{"Z1"});
    EXPECT_EQ(colonna("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    // The first column is the database's number, 0 for main; an attached file would add a second
    // row.
    EXPECT_EQ(colonna("PRAGMA database_list"), std::vector<std::string>{"0"});
}

TEST_F(QueryStatisticheDwhTest, NullAmountsBecomeZeroAndAFailingTableDoesNotStopTheOthers) {
    db_->executeScript(
        "INSERT INTO fatturato_per_articolo (articolo, quantita, valore_spedito, controvalore, "
        " quantita_bolle_da_fatt, valore_spedito_bolle_da_fatt, valore_bolle_da_fatt)"
        " VALUES ('A1', 2.5, NULL, 3, NULL, NULL, 7);"
        "INSERT INTO fatturato_per_articolo (articolo, quantita, valore_spedito, controvalore, "
        " quantita_bolle_da_fatt, valore_spedito_bolle_da_fatt, valore_bolle_da_fatt)"
        " VALUES ('A2', 1, 2, 3, 4, 5, 6);"
        "INSERT INTO fatturato_per_zona (zona) VALUES ('Z1');"
        "INSERT INTO portafoglio_per_zona (zona, valres_val) VALUES ('Z1', 9);"
        "DROP TABLE fatturato_per_mese;");
    AzzeraNulliStatistiche(*db_);

    // One amount left NULL would turn the whole concatenation NULL, so a single comparison covers
    // all six columns.
    const std::string sei = "quantita || '|' || valore_spedito || '|' || controvalore || '|' || "
                            "quantita_bolle_da_fatt || '|' || valore_spedito_bolle_da_fatt || '|' || "
                            "valore_bolle_da_fatt";
    EXPECT_EQ(colonna("SELECT " + sei + " FROM fatturato_per_articolo ORDER BY articolo"),
              (std::vector<std::string>{"2.5|0.0|3.0|0.0|0.0|7.0", "1.0|2.0|3.0|4.0|5.0|6.0"}));
    // anno stays Null: only the amounts are set to zero.
    EXPECT_EQ(colonna("SELECT " + sei + " || '|' || ifnull(anno, 'Null') FROM fatturato_per_zona"),
              std::vector<std::string>{"0.0|0.0|0.0|0.0|0.0|0.0|Null"});
    EXPECT_EQ(colonna("SELECT quantita || '|' || valres_val || '|' || valres_contratti_lit_cambio_odierno "
                      "FROM portafoglio_per_zona"),
              std::vector<std::string>{"0.0|9.0|0.0"});
    const auto log = righeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("ERRORE ==> ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("fatturato_per_mese"), std::string::npos) << log[0];
}

TEST_F(QueryStatisticheDwhTest, DwhLogIsAppendedInWindows1252AndNeverEmptied) {
    root_.write(kPercorsoLogDwh, "earlier line\r\n");
    // Two and three bytes in UTF-8, these characters must each become one byte in the file: E0 and
    // 80.
    ScriviLogDwh("Citt\u00e0 \u20ac");
    DataWareHouse dwh;
    dwh.ScriviLog(std::string(etichetta::InizioElaborazione) + OraSecondi());
    EXPECT_EQ(dwh.MessaggioLog, "INIZIO ELABORAZIONE : 09:05:30");
    EXPECT_EQ(dwhLog(), "earlier line\r\nCitt\xe0 \x80\r\nINIZIO ELABORAZIONE : 09:05:30\r\n");

    std::filesystem::remove(platform::resolvePath(kPercorsoLogDwh));
    ScriviLogDwh("new");  // a missing log is created
    EXPECT_EQ(dwhLog(), "new\r\n");

    std::filesystem::remove_all(platform::resolvePath("c:\\vorsep\\kaldu2000"));
    EXPECT_NO_THROW(ScriviLogDwh("lost without a message"));

    // The fixed labels line up.
    for (const char* e : {etichetta::InizioElaborazione, etichetta::FineElaborazione,
                          etichetta::BenchmarkTime, etichetta::ErroreSocketConnect})
        EXPECT_EQ(std::string_view(e).size(), 22u) << e;
}

// A log line whose write a signal breaks off (a wait's tick while the log
// drains slowly) is written on where it was broken off, never cut.
TEST_F(QueryStatisticheDwhTest, ALogLineIsWrittenWholeThroughSignals) {
    const auto file = platform::resolvePath(kPercorsoLogDwh);
    std::filesystem::remove(file);
    // A FIFO stands in for the log because a write to a full pipe blocks, and a signal can then
    // interrupt it. mkfifo fails on an existing path, hence the removal first.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    const int segnale = SIGRTMIN + 5;
    struct sigaction nessuno {
    }, prima{};
    // An empty handler, not SIG_IGN: an ignored signal interrupts nothing, and the default action
    // of a real-time signal would end the process.
    nessuno.sa_handler = [](int) {};  // no SA_RESTART: the write is broken off
    sigemptyset(&nessuno.sa_mask);
    ASSERT_EQ(::sigaction(segnale, &nessuno, &prima), 0);

    std::atomic<bool> aperto{false}, finito{false};
    std::string letto;
    // Opening a FIFO for reading waits for a writer, so this needs its own thread, and aperto
    // turns true only once the log has been opened for writing. read returns 0 when the writer
    // closes, which ends the loop.
    std::thread lettore([&] {
        const int fd = ::open(file.c_str(), O_RDONLY);
        aperto = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow reader
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;)
            if (n > 0)
                letto.append(buf, std::size_t(n));
        ::close(fd);
    });
    // Taken on the thread that calls ScriviLogDwh, so that the signals reach the blocked write and
    // not one of the helper threads.
    const pthread_t scrittore = ::pthread_self();
    std::thread disturbo([&] {
        while (!aperto)
            std::this_thread::yield();
        while (!finito) {
            ::pthread_kill(scrittore, segnale);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // More than a Linux pipe holds by default (65,536 bytes), so the write has to block while the
    // reader sleeps. A short line would fit at once and no signal would break it off.
    const std::string riga(200'000, 'a');
    ScriviLogDwh(riga);
    finito = true;
    // Joined before the old signal action is restored; a signal sent after that could end the
    // process.
    disturbo.join();
    lettore.join();
    ::sigaction(segnale, &prima, nullptr);
    EXPECT_EQ(letto.size(), riga.size() + 2);
    // Compared as a bool, so that a failure does not print 200,000 characters.
    EXPECT_TRUE(letto == riga + "\r\n");
}

}  // namespace
}  // namespace kaldu::warehouse::test
