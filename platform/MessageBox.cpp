// Style decoding, button names and the default message box.
#include "platform/MessageBox.h"

#include "platform/ConsoleMessageBox.h"

namespace kaldu::platform {

// Takes a style number apart into buttons, icon, default and modality, names the button ids, and
// passes each box to whichever service is current. The fallback service is one console box, built
// when first asked for and shared by later calls. showMessageBox hands the style on undecoded.
template <> MessageBoxService& defaultService<MessageBoxService>() {
    static ConsoleMessageBox box;
    return box;
}

MessageBoxStyle decodeStyle(int style) {
    MessageBoxStyle s;
    s.buttons = style & 0xF;
    s.icon = style & 0xF0;
    s.defaultIndex = (style & 0xF00) >> 8;
    s.modality = style & 0x3000;
    switch (s.buttons) {
    case MB_OKCANCEL:
        s.buttonIds = {IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        s.buttonIds = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        s.buttonIds = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        s.buttonIds = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        s.buttonIds = {IDRETRY, IDCANCEL};
        break;
    // Values 6 to 15 become a plain OK box, so buttons and buttonIds agree and buttonIds is never
    // empty, which front() below relies on.
    default:
        s.buttons = MB_OK;
        s.buttonIds = {IDOK};
        break;
    }
    const auto index = static_cast<std::size_t>(s.defaultIndex);
    // For 8464 the buttons are 0 and the index is 1, past the single OK, so the default is IDOK;
    // 8468 (Yes/No) gives IDNO.
    s.defaultButton = index < s.buttonIds.size() ? s.buttonIds[index] : s.buttonIds.front();
    return s;
}

std::string buttonName(int id) {
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        return {};
    }
}

int showMessageBox(const std::string& text, const std::string& title, int style) {
    return messageBoxService().show(text, title, style);
}

std::string withLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        // Skips the LF of a CR LF pair, so "a\r\nb" gets one feed and "a\r\rb" two.
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

}  // namespace kaldu::platform
