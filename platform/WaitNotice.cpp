// The console notice of a wait.
#include "platform/WaitNotice.h"

#include <iostream>

namespace kaldu::platform {

void ConsoleWaitNotice::waiting(const std::string& what, std::int64_t elapsedMs) {
    if (lastShownMs_ >= 0 && elapsedMs - lastShownMs_ < 10'000)
        return;
    lastShownMs_ = elapsedMs;
    std::cerr << "kaldu: " << what << " (" << elapsedMs / 1000 << " s)" << std::endl;
}

void ConsoleWaitNotice::done(const std::string& what) {
    if (lastShownMs_ < 0)
        return;
    lastShownMs_ = -1;
    std::cerr << "kaldu: " << what << ": fine dell'attesa" << std::endl;
}

template <> WaitNotice& defaultService<WaitNotice>() {
    static ConsoleWaitNotice notice;
    return notice;
}

}  // namespace kaldu::platform
