// User-interface services for tests: keep the pointer and count the calls
// to process pending messages, so a test can see a long job kept the
// windows drawn. Install them with ScopedUiServices.
#pragma once

#include "platform/UiServices.h"

#include <cstddef>

namespace kaldu::platform {

class RecordingUiServices : public UiServices {
public:
    void setPointer(int pointer) override { pointer_ = pointer; }
    int pointer() const override { return pointer_; }
    void processPendingMessages() override { ++pendingCalls_; }
    std::size_t pendingMessageCalls() const { return pendingCalls_; }

private:
    int pointer_ = POINTER_DEFAULT;
    std::size_t pendingCalls_ = 0;
};

}  // namespace kaldu::platform
