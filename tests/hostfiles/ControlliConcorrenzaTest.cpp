// The writes of the checks seen from another process, and cut by a kill -9:
// the work table is there whole or not at all, the placeholder prices and
// the deletes of a company are all stored or none, and the file stays sound.
// The writer runs in a forked child that repeats its write until it is
// killed; the parent reads meanwhile on its own connection.
#include "hostfiles/ArticoliPiuListini.h"
#include "hostfiles/ControlliDati.h"
#include "storage/Transaction.h"
#include "tests/hostfiles/ControlliFixture.h"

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
    for (int s = 1; s <= 400; ++s)
        seriali.push_back(std::to_string(s));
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

}  // namespace
}  // namespace kaldu::hostfiles::test
