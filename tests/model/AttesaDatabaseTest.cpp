// The wait for a database another process holds: tries again while it is
// locked, up to the limit, with the wait shown.
#include "model/AttesaDatabase.h"
#include "platform/Error.h"
#include "platform/UiServices.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWaitNotice.h"

#include <gtest/gtest.h>

namespace kaldu::model {
namespace {

class AttesaDatabaseTest : public ::testing::Test {
protected:
    test::RecordingWaitNotice notice_;
    platform::ScopedWaitNotice scopedNotice_{notice_};
    platform::HeadlessUiServices ui_;
    platform::ScopedUiServices scopedUi_{ui_};
};

TEST_F(AttesaDatabaseTest, TriesAgainWhileLockedUpToTheLimit) {
    struct Caso {
        const char* nome;
        int errore;          // what each failing try raises
        int fallimenti;      // tries that fail before one succeeds
        int tentativi;       // tries made
        int erroreFinale;    // 0 when the job was done
        std::size_t avvisi;  // notices of the wait
    } casi[] = {
        {"free at once", errnum::RecordLocked, 0, 1, 0, 0},
        {"locked a while", errnum::RecordLocked, 3, 4, 0, 3},
        {"opened exclusively a while", errnum::DatabaseLocked, 2, 3, 0, 2},
        {"locked past the limit", errnum::RecordLocked, 1000, 121, errnum::RecordLocked, 120},
        {"another error", errnum::DuplicateKey, 5, 1, errnum::DuplicateKey, 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        platform::FakeClock clock({2026, 12, 17, 9, 0, 0, 0});
        platform::ScopedClock scopedClock(clock);
        notice_ = {};
        ui_.setPointer(platform::POINTER_ARROW);
        int tentativi = 0, puntatore = -1;
        int erroreFinale = 0;
        try {
            AttendiDatabaseLibero("Prova", [&] {
                ++tentativi;
                if (tentativi > 1)
                    puntatore = ui_.pointer();
                if (tentativi <= c.fallimenti)
                    throw Error(c.errore, "locked");
            });
        } catch (const Error& e) {
            erroreFinale = e.number();
        }
        EXPECT_EQ(tentativi, c.tentativi);
        EXPECT_EQ(erroreFinale, c.erroreFinale);
        EXPECT_EQ(notice_.texts.size(), c.avvisi);
        EXPECT_EQ(notice_.ended.size(), c.avvisi ? 1u : 0u);
        if (c.avvisi) {
            EXPECT_EQ(notice_.texts[0], "Prova: database occupato da un altro processo, attendo");
            EXPECT_EQ(puntatore, platform::POINTER_HOURGLASS);  // shown during the wait
            EXPECT_LE(notice_.elapsed.back(), kAttesaMassimaDatabaseMs);
        }
        EXPECT_EQ(ui_.pointer(), platform::POINTER_ARROW);  // and put back after it
    }
}

}  // namespace
}  // namespace kaldu::model
