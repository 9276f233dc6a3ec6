// The notice that a job waits for something another process holds (a
// database that a synchronisation is writing, the settings file another
// station is saving): shown while the wait lasts, so that the user sees why
// nothing happens yet. A replaceable service (platform/Service.h); by
// default a line on stderr when a wait begins and about every ten seconds
// of it, and one when it ends.
//
// waitWhileHeld is the one wait loop: every job that meets something held
// by another process tries again through it, up to two minutes, shown. Its
// notice names what is waited for; the callers build it
// (model/AttesaDatabase.h for a database, core/FileINI.h for the settings
// file).
#pragma once

#include "platform/Service.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kaldu::platform {

class UiServices;

class WaitNotice {
public:
    virtual ~WaitNotice() = default;
    // `what` has been waiting for `elapsedMs`; called again as the wait goes on.
    virtual void waiting(const std::string& what, std::int64_t elapsedMs) = 0;
    // The wait is over, whatever its outcome.
    virtual void done(const std::string& what) = 0;
};

class ConsoleWaitNotice : public WaitNotice {
public:
    void waiting(const std::string& what, std::int64_t elapsedMs) override;
    void done(const std::string& what) override;

private:
    std::int64_t lastShownMs_ = -1;
};

template <> WaitNotice& defaultService<WaitNotice>();  // a ConsoleWaitNotice

inline WaitNotice& waitNotice() {
    return service<WaitNotice>();
}
using ScopedWaitNotice = ScopedService<WaitNotice>;

// The wait as the user sees it: the hourglass, `text` through waitNotice()
// and windows that take no user input (UiServices::beginWait) from the
// first show() to the end of the object's life, whatever the end is. For a wait that is not a waitWhileHeld
// loop (a blocking lock, storage/LockInTurn.h).
class ShownWait {
public:
    explicit ShownWait(std::string text) : text_(std::move(text)) {}
    ~ShownWait();
    ShownWait(const ShownWait&) = delete;
    ShownWait& operator=(const ShownWait&) = delete;
    void show(std::int64_t elapsedMs);

private:
    std::string text_;
    bool shown_ = false;
    int pointerBefore_ = 0;
    UiServices* ui_ = nullptr;  // the services the wait began on
};

inline constexpr std::int64_t kLongestWaitMs = 120'000;
inline constexpr std::int64_t kWaitPauseMs = 1'000;

// Runs `job`; while it fails because another process holds what it needs
// (kaldu::Error 3260, a locked database, or 3045, a file in use), runs it
// again after a pause, until `limitMs` have gone since the call; then the
// last error is raised. Any other error is raised at once. `job` must leave
// nothing behind when it fails (one transaction rolled back, its locks
// released), so that a try never waits for what the one before it still
// holds. From the first failure to the end the wait is shown: the
// hourglass, and `notice` through waitNotice().
void waitWhileHeld(const std::string& notice, const std::function<void()>& job,
                   std::int64_t limitMs = kLongestWaitMs);

}  // namespace kaldu::platform
