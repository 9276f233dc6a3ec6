// Message boxes: the Windows style numbers and button ids the system
// passes and tests, and the service every box goes through, a replaceable
// service (platform/Service.h): the Qt box in the windowed program, the
// console box on the command line and by default, a scripted double in
// tests (tests/support/ScriptedMessageBox.h).
#pragma once

#include "platform/Service.h"

#include <string>
#include <string_view>
#include <vector>

namespace kaldu::platform {

// Buttons (low four bits of a style).
inline constexpr int MB_OK = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_ABORTRETRYIGNORE = 2;
inline constexpr int MB_YESNOCANCEL = 3;
inline constexpr int MB_YESNO = 4;
inline constexpr int MB_RETRYCANCEL = 5;
// Icons.
inline constexpr int MB_ICONSTOP = 16;  // also called "critical" or "hand"
inline constexpr int MB_ICONQUESTION = 32;
inline constexpr int MB_ICONEXCLAMATION = 48;
inline constexpr int MB_ICONINFORMATION = 64;
// Default button.
inline constexpr int MB_DEFBUTTON1 = 0;
inline constexpr int MB_DEFBUTTON2 = 256;
inline constexpr int MB_DEFBUTTON3 = 512;
inline constexpr int MB_DEFBUTTON4 = 768;
// Modality.
inline constexpr int MB_APPLMODAL = 0;
inline constexpr int MB_SYSTEMMODAL = 4096;
inline constexpr int MB_TASKMODAL = 8192;

// Button ids a box returns.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A style number taken apart by its bit fields. Styles are built by adding
// values, so a sum such as 4112 + 256 + 4096 = 8464 decodes as what Windows
// sees: task modal (8192), stop icon (16), second button the default (256).
struct MessageBoxStyle {
    int buttons = MB_OK;          // MB_OK .. MB_RETRYCANCEL
    int icon = 0;                 // 0 or MB_ICONSTOP .. MB_ICONINFORMATION
    int defaultIndex = 0;         // 0-based; past the last button means the first
    int modality = MB_APPLMODAL;  // MB_APPLMODAL, MB_SYSTEMMODAL or MB_TASKMODAL
    std::vector<int> buttonIds;   // the buttons shown, in order (IDOK ...)
    int defaultButton = IDOK;     // id of the default button
};
MessageBoxStyle decodeStyle(int style);

// English name of a button id ("Yes"), empty for an unknown id.
std::string buttonName(int id);

// A box's text with each line break as "\n": the system's texts break
// their lines with a bare carriage return (Chr(13)) or CR LF, which a
// terminal would draw over the line before and a pipe would run together.
std::string withLineFeeds(std::string_view text);

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows a box and returns the id of the button pressed.
    virtual int show(const std::string& text, const std::string& title, int style) = 0;
};

// Until another is installed, a console box: answers from a terminal when
// standard input is one, else the default button.
template <> MessageBoxService& defaultService<MessageBoxService>();

inline MessageBoxService& messageBoxService() {
    return service<MessageBoxService>();
}
using ScopedMessageBoxService = ScopedService<MessageBoxService>;

// Shows a box through the current service.
int showMessageBox(const std::string& text, const std::string& title, int style);

}  // namespace kaldu::platform
