// The busy mouse pointer and the processing of pending window messages,
// which long operations use to show they are working and to keep windows
// drawn. Without a window system both are recorded and do nothing else.
#pragma once

#include <cstddef>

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
};

// No window system: keeps the pointer value and counts the calls.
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

// The current services; a RecordingUiServices until others are set.
UiServices& uiServices();
// Makes `services` current (not owned) and returns the previous; nullptr
// goes back to the built-in recording services.
UiServices* setUiServices(UiServices* services);

class ScopedUiServices {
public:
    explicit ScopedUiServices(UiServices& services) : previous_(setUiServices(&services)) {}
    ~ScopedUiServices() { setUiServices(previous_); }
    ScopedUiServices(const ScopedUiServices&) = delete;
    ScopedUiServices& operator=(const ScopedUiServices&) = delete;

private:
    UiServices* previous_;
};

}  // namespace kaldu::platform
