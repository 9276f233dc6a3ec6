// The notice that a job waits for something another process holds (a
// database that a synchronisation is writing): shown while the wait lasts,
// so that the user sees why nothing happens yet. A replaceable service
// (platform/Service.h); by default a line on stderr when a wait begins and
// about every ten seconds of it, and one when it ends.
#pragma once

#include "platform/Service.h"

#include <cstdint>
#include <string>

namespace kaldu::platform {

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

}  // namespace kaldu::platform
