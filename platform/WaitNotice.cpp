// The console notice of a wait, and the wait loop.
#include "platform/WaitNotice.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/UiServices.h"

#include <iostream>

namespace kaldu::platform {

// Undoes show() on the services kept in ui_, even if others were installed meanwhile. A wait that
// was never shown leaves pointer and notice untouched.
ShownWait::~ShownWait() {
    if (!shown_)
        return;
    waitNotice().done(text_);
    ui_->setPointer(pointerBefore_);
    ui_->endWait();
}

void ShownWait::show(std::int64_t elapsedMs) {
    if (!shown_) {
        shown_ = true;
        ui_ = &uiServices();
        ui_->beginWait();
        // The pointer is read before the hourglass replaces it, and only on the first call; later
        // calls would save the hourglass itself.
        pointerBefore_ = ui_->pointer();
        ui_->setPointer(POINTER_HOURGLASS);
    }
    waitNotice().waiting(text_, elapsedMs);
}

void waitWhileHeld(const std::string& notice, const std::function<void()>& job, std::int64_t limitMs) {
    auto& clock = currentClock();
    const std::int64_t start = clock.steadyMs();
    // Declared outside the loop so that one notice spans all tries; its destructor ends it on
    // success and on a throw alike.
    ShownWait wait(notice);
    for (;;) {
        try {
            job();
            return;
        } catch (const Error& e) {
            const std::int64_t elapsed = clock.steadyMs() - start;
            // The limit is checked only after a failed try, so job runs at least once, even with a
            // limit of 0.
            if (!errnum::isHeldByAnother(e.number()) || elapsed >= limitMs)
                throw;
            wait.show(elapsed);
        }
        uiServices().processPendingMessages();
        clock.sleepMs(kWaitPauseMs);
    }
}

void ConsoleWaitNotice::waiting(const std::string& what, std::int64_t elapsedMs) {
    // With calls at 0, 1,000, 2,000 ms and so on, lines appear at 0 and 10,000. The value -1 means
    // that nothing was shown yet.
    if (lastShownMs_ >= 0 && elapsedMs - lastShownMs_ < 10'000)
        return;
    lastShownMs_ = elapsedMs;
    std::cerr << "kaldu: " << what << " (" << elapsedMs / 1000 << " s)" << std::endl;
}

void ConsoleWaitNotice::done(const std::string& what) {
    if (lastShownMs_ < 0)
        return;
    // Makes the next wait print its first line at once.
    lastShownMs_ = -1;
    std::cerr << "kaldu: " << what << ": fine dell'attesa" << std::endl;
}

template <> WaitNotice& defaultService<WaitNotice>() {
    static ConsoleWaitNotice notice;
    return notice;
}

}  // namespace kaldu::platform
