// The scripted message box of the tests.
#include "tests/support/ScriptedMessageBox.h"

namespace kaldu::platform {

int ScriptedMessageBox::show(const std::string& text, const std::string& title, int style) {
    int answer = decodeStyle(style).defaultButton;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    calls_.push_back({text, title, style, answer});
    return answer;
}

}  // namespace kaldu::platform
