// The desktop's small services for windows: choosing a folder or a file and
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
    // The warning beep a refused key gives.
    virtual void beep() = 0;
};

// No window system: nothing is chosen, the beep is silent.
class HeadlessDesktop : public Desktop {
public:
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
    std::string chooseFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    void beep() override {}
};

template <> Desktop& defaultService<Desktop>();

inline Desktop& desktop() {
    return service<Desktop>();
}
using ScopedDesktop = ScopedService<Desktop>;

}  // namespace kaldu::platform
