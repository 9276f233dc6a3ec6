// The desktop's small services for windows: choosing a folder, a file to
// open or a file to save (platform/Paths.h windowsPath turns the choice
// into the Windows path the windows show) and
// the warning beep. A replaceable service (platform/Service.h): the Qt
// dialogs and the system beep in the windowed program; without a window
// system (and by default) nothing is chosen and the beep is silent; a
// scripted double in tests (tests/support/ScriptedDesktop.h).
#pragma once

#include "platform/Service.h"

#include <string>

namespace kaldu::platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // A folder chosen by the user, starting from `start` (a Linux path);
    // "" when the choice was cancelled.
    virtual std::string chooseFolder(const std::string& title, const std::string& start) = 0;
    // A file to open; `filter` as "Description (*.ext)"; "" when cancelled.
    virtual std::string chooseFile(const std::string& title, const std::string& start,
                                   const std::string& filter) = 0;
    // A file to save, offered as `presetName` in the folder `start`; the
    // user may change both; "" when cancelled. Whether it may replace an
    // existing file is the caller's question.
    virtual std::string chooseSaveFile(const std::string& title, const std::string& start,
                                       const std::string& presetName, const std::string& filter) = 0;
    // The warning beep a refused key gives.
    virtual void beep() = 0;
};

// No window system: nothing is chosen, the beep is silent.
class HeadlessDesktop : public Desktop {
public:
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
    std::string chooseFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
        return {};
    }
    void beep() override {}
};

template <> Desktop& defaultService<Desktop>();

inline Desktop& desktop() {
    return service<Desktop>();
}
using ScopedDesktop = ScopedService<Desktop>;

}  // namespace kaldu::platform
