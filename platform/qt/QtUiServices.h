// The busy pointer and pending-message processing of the windowed program:
// an application-wide override cursor and QCoreApplication::processEvents.
// While a wait is under way an application-wide filter drops the user's
// input (mouse buttons, wheel, keys, shortcuts, touch, a window's close
// box), as the windows under a modal progress window lose it: the windows
// go on being drawn and their timers run, but no click reaches a handler
// until the wait is over, and none is kept for afterwards.
#pragma once

#include "platform/UiServices.h"

#include <memory>

class QObject;

namespace kaldu::platform {

class QtUiServices : public UiServices {
public:
    QtUiServices();
    ~QtUiServices() override;
    // 0 (or any value without a cursor of its own) restores the normal
    // pointer; 11 shows the hourglass, 13 arrow and hourglass, 1 the arrow.
    void setPointer(int pointer) override;
    int pointer() const override { return pointer_; }
    void processPendingMessages() override;
    void beginWait() override;
    void endWait() override;

private:
    int pointer_ = POINTER_DEFAULT;
    bool overriding_ = false;
    int waits_ = 0;
    std::unique_ptr<QObject> inputGate_;
};

}  // namespace kaldu::platform
