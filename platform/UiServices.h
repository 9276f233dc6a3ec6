// The busy mouse pointer and the processing of pending window messages,
// which long operations use to show they are working and to keep windows
// drawn; and the windows' deafness to the user while a wait is under way. A replaceable service
// (platform/Service.h): the Qt services in the windowed program; without a window system (the command line,
// and by default) the pointer is only kept and there are no messages to process.
#pragma once

#include "platform/Service.h"

namespace kaldu::platform {

// VB mouse-pointer values the system uses.
inline constexpr int POINTER_DEFAULT = 0;
inline constexpr int POINTER_ARROW = 1;
inline constexpr int POINTER_HOURGLASS = 11;
inline constexpr int POINTER_ARROW_HOURGLASS = 13;

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual void setPointer(int pointer) = 0;
    virtual int pointer() const = 0;
    virtual void processPendingMessages() = 0;
    // A wait for something another process holds begins and ends (nested
    // waits count as one): while one is under way, the messages processed
    // carry no user input to the windows, as under a modal progress window,
    // so that a second click cannot start a second wait inside the first.
    virtual void beginWait() {}
    virtual void endWait() {}
};

// No window system: keeps the pointer value, has no messages to process.
class HeadlessUiServices : public UiServices {
public:
    void setPointer(int pointer) override { pointer_ = pointer; }
    int pointer() const override { return pointer_; }
    void processPendingMessages() override {}

private:
    int pointer_ = POINTER_DEFAULT;
};

// A HeadlessUiServices until others are installed.
template <> UiServices& defaultService<UiServices>();

inline UiServices& uiServices() {
    return service<UiServices>();
}
using ScopedUiServices = ScopedService<UiServices>;

}  // namespace kaldu::platform
