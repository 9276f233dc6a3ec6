// The busy pointer and pending-message processing of the windowed program:
// an application-wide override cursor and QCoreApplication::processEvents.
#pragma once

#include "platform/UiServices.h"

namespace kaldu::platform {

class QtUiServices : public UiServices {
public:
    ~QtUiServices() override;
    // 0 (or any value without a cursor of its own) restores the normal
    // pointer; 11 shows the hourglass, 13 arrow and hourglass, 1 the arrow.
    void setPointer(int pointer) override;
    int pointer() const override { return pointer_; }
    void processPendingMessages() override;

private:
    int pointer_ = POINTER_DEFAULT;
    bool overriding_ = false;
};

}  // namespace kaldu::platform
