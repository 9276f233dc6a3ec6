// The lock taken in turn as its waits see it: the signal that breaks off a
// wait reaches nothing else the waiting thread does, a wait started from a
// wait's own tick is only tried, and a wait that cannot be timed is refused.
#include "ChildProcesses.h"
#include "StorageFixture.h"
#include "platform/Error.h"
#include "storage/LockInTurn.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace kaldu::storage::test {

namespace {

namespace child = kaldu::test;

}  // namespace

// A waiter whose stderr drains slowly (a paused terminal): the notices its
// ticks write are blocked in the pipe across several of the wait's signals,
// and still go out whole; the stream stays good, and the reason the wait
// ends is said at the end.
TEST(LockInTurn, WritesOfATickAreNeverBrokenOffByTheWaitsSignal) {
    TempDir dir;
    const auto file = dir / "Kaldu.ini";
    const std::string notice(40'000, 'x');  // two fill the pipe
    auto waiter = child::startChild([&](int out, int go) {
        child::waitForGo(go);
        ::dup2(out, STDERR_FILENO);
        try {
            lockInTurn(file, 5'000, [&](std::int64_t) { std::cerr << notice << std::endl; });
            std::cerr << "taken" << std::endl;
        } catch (const Error& e) {
            std::cerr << "refused " << e.number() << std::endl;
        }
        return std::cerr.good() ? 0 : 5;
    });
    const auto held = lockInTurn(file, 0);
    waiter.go();
    std::this_thread::sleep_for(std::chrono::milliseconds(3'500));  // nobody reads meanwhile
    std::vector<std::string> lines;
    EXPECT_EQ(child::finishChild(waiter, lines), 0);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "refused " + std::to_string(errnum::DatabaseLocked));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], notice) << "notice " << i << " is " << lines[i].size() << " bytes";
}

// A wait started from a tick of a wait of the same thread (a window's
// handler run while the first wait keeps the windows drawn) would wait for
// the turn its own outer call holds: it is only tried, and refused at once.
TEST(LockInTurn, ACallFromAWaitsOwnTickIsOnlyTried) {
    TempDir dir;
    const auto file = dir / "Kaldu.ini";
    const auto held = lockInTurn(file, 0);  // another description: another holder
    int innerTicks = 0;
    std::vector<int> innerRefusals;
    try {
        lockInTurn(file, 1'500, [&](std::int64_t) {
            try {
                lockInTurn(file, 60'000, [&](std::int64_t) {
                    ++innerTicks;
                    throw std::runtime_error("the inner call waited");
                });
                ADD_FAILURE() << "the inner call took a held lock";
            } catch (const Error& e) {
                innerRefusals.push_back(e.number());
            } catch (const std::runtime_error&) {
            }
        });
        ADD_FAILURE() << "a held lock was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::DatabaseLocked);
    }
    EXPECT_EQ(innerTicks, 0);
    ASSERT_FALSE(innerRefusals.empty());
    for (const int n : innerRefusals)
        EXPECT_EQ(n, errnum::DatabaseLocked);
}

// A process that cannot make the wait's timer (no signal can be queued for
// it) is refused with the reason, never left waiting without an end.
TEST(LockInTurn, AWaitThatCannotBeTimedIsRefused) {
    TempDir dir;
    const auto file = dir / "Kaldu.ini";
    auto waiter = child::startChild([&](int out, int go) {
        child::waitForGo(go);
        const struct rlimit none {};
        if (::setrlimit(RLIMIT_SIGPENDING, &none) != 0)
            return 6;
        try {
            lockInTurn(file, 60'000);
            child::report(out, "taken");
        } catch (const Error& e) {
            child::report(out, std::to_string(e.number()) + " " + e.what());
        }
        return 0;
    });
    const auto held = lockInTurn(file, 0);
    waiter.go();
    std::vector<std::string> lines;
    EXPECT_EQ(child::finishChild(waiter, lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(std::to_string(errnum::CannotOpenFile) + " cannot time a wait", 0), 0u)
        << lines[0];
}

}  // namespace kaldu::storage::test
