// Batches of the warehouse load: what another connection sees, a commit
// that meets a reader, a process killed in the middle of a load, and two
// processes loading one file.
#include "storage/Transaction.h"
#include "tests/warehouse/DwhFixture.h"

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::warehouse::test {
namespace {

class LottiDwhTest : public DwhTest {
protected:
    // Left-pads the number with zeros to six digits, so 70 gives "000070". The std::min keeps the
    // unsigned subtraction from wrapping when the number is longer than six digits; it then gets
    // no padding, and riga cuts it to the field's width.
    static std::string prezzo(const std::string& listino, long n) {
        std::string serial = std::to_string(n);
        serial.insert(0, 6 - std::min<std::size_t>(6, serial.size()), '0');
        return riga("a315", 'A',
                    {{"cod_list", listino},
                     {"raggr", "R"},
                     {"divisa", "EUR"},
                     {"um", "MT"},
                     {"serial", serial},
                     {"prezzo", "12,50"}});
    }

    // Runs a load of `righe` lines of price list `listino` in a child
    // process; its exit status is 0 when every line was stored.
    pid_t figlio(const std::string& listino, long righe, std::size_t perLotto) {
        // The parent gets the pid, or -1 when the fork fails, so callers check it before using it.
        // The child opens a connection of its own rather than using the inherited db_, since a
        // SQLite connection must not be carried across a fork.
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        // Failure is the starting value, so an exception swallowed below still ends in exit status
        // 1. Leaving through _exit keeps the child from running the fixture's destructors or going
        // on with the parent's tests.
        int esito = 1;
        try {
            auto db = storage::Database::open(dbPath());
            DataWareHouse dwh;
            dwh.righePerLotto = perLotto;
            dwh.ApriTabelleDwh(db);
            for (long i = 0; i < righe; ++i)
                dwh.SmistaRecordHost(prezzo(listino, i));
            dwh.FineProgramma();
            dwh.ChiudiTabelleDwh();
            const auto c = dwh.resoconto();
            // Both conditions are needed: no failed write, and a count of added rows equal to the
            // lines handed in.
            esito = !dwh.scritturaFallita() && std::find_if(c.begin(), c.end(),
                                                            [&](auto& r) {
                                                                return r.tabella == "articoli_in_listino" &&
                                                                       r.conteggio.aggiunte == righe;
                                                            }) != c.end()
                        ? 0
                        : 1;
        } catch (...) {
        }
        ::_exit(esito);
    }

    void integro() { EXPECT_EQ(colonna("PRAGMA integrity_check"), std::vector<std::string>{"ok"}); }
};

TEST_F(LottiDwhTest, RowsAreStoredBatchByBatchAndAtTheEndOfEachProgram) {
    // A second connection sees committed rows only, so its count shows when each batch is stored.
    auto altro = storage::Database::open(dbPath());
    const auto visibili = [&] {
        return altro->openQuery("SELECT count(*) FROM articoli_in_listino").field(0).toInt();
    };
    // Seven lines in batches of 3 make two commits, 6 rows; the seventh waits in the open batch
    // until FineProgramma.
    dwh_.righePerLotto = 3;
    dwh_.ApriTabelleDwh(db_);
    for (long i = 0; i < 7; ++i)
        dwh_.SmistaRecordHost(prezzo("L1", i));
    EXPECT_EQ(visibili(), 6);
    EXPECT_EQ(conteggio("articoli_in_listino").aggiunte, 6);  // committed batches only
    dwh_.FineProgramma();
    EXPECT_EQ(visibili(), 7);

    // A batch that has been open for long is stored too (the clock is
    // looked at every 64 lines).
    dwh_.righePerLotto = 1000;
    // These 63 lines stop one short of the clock check, so even after the advance nothing is
    // stored until the next line, the 64th, brings the total to 71.
    for (long i = 7; i < 7 + 63; ++i)
        dwh_.SmistaRecordHost(prezzo("L1", i));
    clock_.advance(dwh_.msPerLotto);
    EXPECT_EQ(visibili(), 7);
    dwh_.SmistaRecordHost(prezzo("L1", 70));
    EXPECT_EQ(visibili(), 71);
    EXPECT_EQ(dwh_.TabellaCorrente(), "articoli_in_listino");
    dwh_.ChiudiTabelleDwh();
    EXPECT_EQ(dwh_.TabellaCorrente(), "");
    EXPECT_EQ(conteggio("articoli_in_listino").aggiunte, 71);
}

TEST_F(LottiDwhTest, ABatchTheDatabaseRefusesIsReportedAsLost) {
    // Replaces the fixture's connection, which carica passes to the load.
    db_ = storage::Database::open(dbPath(), {.readOnly = true});
    carica({prezzo("L1", 0), prezzo("L1", 1), "@ec", prezzo("L1", 2)});
    EXPECT_TRUE(dwh_.scritturaFallita());
    // The three price lines are counted as lost; the "@ec" line between them is not.
    EXPECT_EQ(dwh_.righePerse(), 3);
    EXPECT_EQ(conteggio("articoli_in_listino").aggiunte, 0);
    const std::string log = dwhLog();
    EXPECT_EQ(log.rfind("SCRITTURA FALLITA   : ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

TEST_F(LottiDwhTest, ACommitThatMeetsAReaderWaitsForIt) {
    // Another station holds a read transaction across the batch's commit,
    // longer than SQLite's busy time-out.
    std::atomic<bool> legge{false};
    std::thread lettore([&] {
        auto altro = storage::Database::open(dbPath(), {.readOnly = true});
        storage::Transaction lettura(*altro);
        // The count makes the transaction really read before legge is set; the lock goes when
        // lettura leaves scope, after the sleep.
        altro->openQuery("SELECT count(*) FROM articoli_in_listino").field(0);
        legge = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(6500));
    });
    dwh_.ApriTabelleDwh(db_);
    for (long i = 0; i < 150; ++i)
        dwh_.SmistaRecordHost(prezzo("L1", i));
    // Without this wait the commit could come before the reader has started, and no wait would be
    // logged.
    while (!legge)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    dwh_.FineProgramma();
    dwh_.ChiudiTabelleDwh();
    lettore.join();

    EXPECT_FALSE(dwh_.scritturaFallita());
    EXPECT_EQ(dwh_.righePerse(), 0);
    EXPECT_EQ(conta("articoli_in_listino"), 150);
    EXPECT_EQ(conteggio("articoli_in_listino").aggiunte, 150);
    const std::string log = dwhLog();
    EXPECT_EQ(log.rfind("ATTESA DATABASE     : ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(LottiDwhTest, AKilledLoadLosesAtMostItsOpenBatch) {
    constexpr std::size_t perLotto = 50;
    const pid_t pid = figlio("KILL", 1000000, perLotto);
    // Must stop the test here: kill with a pid of -1 would signal every process the user may
    // signal.
    ASSERT_GT(pid, 0);
    // Waits for ten full batches, giving up after 3000 polls, so the kill lands well inside the
    // million lines.
    for (int i = 0; i < 3000 && conta("articoli_in_listino") < 500; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, SIGKILL);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    ASSERT_TRUE(WIFSIGNALED(stato)) << "the load ended before it was killed";

    integro();
    const auto righe = conta("articoli_in_listino");
    EXPECT_GE(righe, 500);
    // Only whole batches may remain: 550 rows would pass, 520 would mean part of a batch was
    // stored.
    EXPECT_EQ(righe % std::int64_t(perLotto), 0) << righe;
    // The loads that follow go on from there.
    carica({prezzo("KILL", righe)});
    // The child numbered its lines from 0, so the number righe is the first one not yet stored.
    EXPECT_EQ(conta("articoli_in_listino"), righe + 1);
}

TEST_F(LottiDwhTest, TwoProcessesLoadTheSameFileAtOnce) {
    // Each child makes 30 commits of 100 rows on the same database, under its own price list so
    // that the rows can be counted apart.
    const pid_t a = figlio("AAAAA", 3000, 100);
    const pid_t b = figlio("BBBBB", 3000, 100);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (pid_t pid : {a, b}) {
        int stato = 0;
        ::waitpid(pid, &stato, 0);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    }
    integro();
    EXPECT_EQ(conta("articoli_in_listino", "cod_list = 'AAAAA'"), 3000);
    EXPECT_EQ(conta("articoli_in_listino", "cod_list = 'BBBBB'"), 3000);
}

}  // namespace
}  // namespace kaldu::warehouse::test
