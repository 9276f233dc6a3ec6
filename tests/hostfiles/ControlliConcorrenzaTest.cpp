// The writes of the checks seen from another process, and cut by a kill -9:
// the work table is there whole or not at all, the placeholder prices and
// the deletes of a company are all stored or none, and the file stays sound.
// The writer runs in a forked child that repeats its write until it is
// killed; the parent reads meanwhile on its own connection.
#include "hostfiles/ArticoliPiuListini.h"
#include "hostfiles/ControlliDati.h"
#include "storage/Transaction.h"
#include "tests/hostfiles/ControlliFixture.h"
#include "tests/support/RecordingWaitNotice.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::hostfiles::test {
namespace {

class ControlliConcorrenzaTest : public ControlliTest {
protected:
    // Runs `scrivi` over and over in a child, lets it work for `ms`, reading
    // with `leggi` meanwhile, then kills it.
    void uccidiDopo(int ms, const std::function<void()>& scrivi, const std::function<void()>& leggi) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                for (;;)
                    scrivi();
            } catch (...) {
            }
            ::_exit(2);
        }
        ASSERT_GT(pid, 0);
        const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < fine)
            leggi();
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        EXPECT_EQ(righe("PRAGMA integrity_check"), "ok");
    }
    // Another process holds company 01's database, as a long import does,
    // for `ms`: returns once the lock is taken. The child ends on its own.
    pid_t tieniBloccato(int ms) {
        int pronto[2];
        if (::pipe(pronto) != 0)
            return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pronto[0]);
            try {
                auto d = storage::Database::open(percorsoAzienda("01"));
                d->execute("BEGIN EXCLUSIVE");
                (void)!::write(pronto[1], "x", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                d->execute("COMMIT");
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(pronto[1]);
        char c = 0;
        const bool preso = ::read(pronto[0], &c, 1) == 1;
        ::close(pronto[0]);
        return preso ? pid : -1;
    }
    static void attendiFine(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed";
    }
    std::int64_t righeLavoro() {
        auto d = storage::Database::open(percorsoAzienda("01"));
        if (!d->tableExists("TMP_AC"))
            return -1;
        return d->openQuery("SELECT COUNT(*) FROM TMP_AC").field(0).toInt();
    }
};

TEST_F(ControlliConcorrenzaTest, TheWorkTableIsWholeOrAbsent) {
    articolo("ART", 0);
    {
        storage::Transaction t(db());
        for (int s = 0; s < 3000; ++s)
            prezzo("C1", "IT", "EUR", "MT", s, "1");  // every serial but 0 without its article
        t.commit();
    }
    ASSERT_TRUE(EseguiControllo(3).eseguito);
    const std::int64_t tutte = righeLavoro();
    ASSERT_EQ(tutte, 2999);
    for (int ms : {150, 400}) {
        uccidiDopo(
            ms, [] { EseguiControllo(3); },
            [&] {
                const auto n = righeLavoro();
                ASSERT_TRUE(n == tutte || n == -1) << n;
            });
        const auto n = righeLavoro();
        EXPECT_TRUE(n == tutte || n == -1) << n;
    }
}

TEST_F(ControlliConcorrenzaTest, PlaceholderPricesAreAllStoredOrNone) {
    partecipa("01", "C1");
    for (int i = 0; i < 20; ++i)
        testata("C1", "A" + std::to_string(i), "EUR", "MT", std::to_string(i));
    std::vector<std::string> seriali;
    {
        storage::Transaction t(db());
        for (int s = 1; s <= 400; ++s) {
            articolo("ART" + std::to_string(s), s);
            seriali.push_back(std::to_string(s));
        }
        t.commit();
    }
    std::int64_t contate = 0;
    uccidiDopo(
        100,
        [&] {
            AssegnaPrezzoFittizio(seriali);
            db().execute("DELETE FROM articoli_in_listino");
        },
        [&] {
            contate = db().openQuery("SELECT COUNT(*) FROM articoli_in_listino").field(0).toInt();
            ASSERT_TRUE(contate == 0 || contate == 8000) << contate;
        });
    const auto n = db().openQuery("SELECT COUNT(*) FROM articoli_in_listino").field(0).toInt();
    EXPECT_TRUE(n == 0 || n == 8000) << n;
}

TEST_F(ControlliConcorrenzaTest, ACompanysDeletesAreAllDoneOrNone) {
    partecipa("01", "C1");
    partecipa("01", "C2");
    {
        storage::Transaction t(db());
        for (int s = 1; s <= 2000; ++s) {
            prezzo("C1", "IT", "EUR", "MT", s, "1");
            prezzo("C2", "IT", "EUR", "MT", s, "2");
        }
        t.commit();
    }
    ArticoliPiuListini a;
    a.carica();
    ASSERT_EQ(a.righe.size(), 4000u);
    a.aggiorna({"C1"});
    uccidiDopo(
        30, [&] { a.cancella(); },
        [&] {
            const auto n = db().openQuery("SELECT COUNT(*) FROM articoli_in_listino").field(0).toInt();
            ASSERT_TRUE(n == 4000 || n == 2000) << n;
        });
    const auto n = db().openQuery("SELECT COUNT(*) FROM articoli_in_listino").field(0).toInt();
    EXPECT_TRUE(n == 4000 || n == 2000) << n;
}

// A database another process holds for longer than SQLite's busy time-out:
// the placeholder prices and the deletes wait for it, with the wait shown,
// and then store, instead of giving up after the time-out.
TEST_F(ControlliConcorrenzaTest, PlaceholderPricesWaitForADatabaseAnotherProcessHolds) {
    partecipa("01", "C1");
    testata("C1", "IT", "EUR", "MT", "0001");
    articolo("ART7", 7);
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    const pid_t altro = tieniBloccato(6500);
    ASSERT_GT(altro, 0);
    const auto esito = AssegnaPrezzoFittizio({"7"});
    attendiFine(altro);
    EXPECT_TRUE(esito.riuscito) << (esito.errori.empty() ? "" : esito.errori.front());
    EXPECT_EQ(esito.aggiunti, 1);
    EXPECT_FALSE(notice.texts.empty());
    EXPECT_EQ(notice.ended.size(), 1u);
    EXPECT_EQ(righe("SELECT serial, prezzo FROM articoli_in_listino"), "7|0,00");
}

// A check's work table is a write as well: it waits for the database too.
TEST_F(ControlliConcorrenzaTest, AChecksWorkTableWaitsForADatabaseAnotherProcessHolds) {
    articolo("ART7", 7);
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    const pid_t altro = tieniBloccato(6500);
    ASSERT_GT(altro, 0);
    const auto esito = EseguiControllo(6);
    attendiFine(altro);
    EXPECT_TRUE(esito.eseguito) << esito.errore;
    EXPECT_EQ(esito.righe, 1);
    EXPECT_FALSE(notice.texts.empty());
    EXPECT_EQ(righe("SELECT serial FROM TMP_AC"), "7");
}

TEST_F(ControlliConcorrenzaTest, DeletesWaitForADatabaseAnotherProcessHolds) {
    partecipa("01", "C1");
    partecipa("01", "C2");
    prezzo("C1", "IT", "EUR", "MT", 7, "1");
    prezzo("C2", "IT", "EUR", "MT", 7, "2");
    ArticoliPiuListini a;
    a.carica();
    a.aggiorna({"C1"});
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    const pid_t altro = tieniBloccato(6500);
    ASSERT_GT(altro, 0);
    const auto esito = a.cancella();
    attendiFine(altro);
    EXPECT_TRUE(esito.errori.empty()) << (esito.errori.empty() ? "" : esito.errori.front());
    EXPECT_EQ(esito.cancellate, 1);
    EXPECT_FALSE(notice.texts.empty());
    EXPECT_EQ(righe("SELECT cod_list FROM articoli_in_listino"), "C1");
}

}  // namespace
}  // namespace kaldu::hostfiles::test
