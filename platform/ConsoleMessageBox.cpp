// Message boxes on the console, answered from a list, a terminal or the default.
#include "platform/ConsoleMessageBox.h"

#include "platform/Messages.h"
#include "platform/TextCase.h"

#include <charconv>
#include <iostream>
#include <string>
#include <unistd.h>

namespace kaldu::platform {

namespace {

// Prints a box as text and settles its answer from three sources in turn: the front of the queued
// list, the terminal, the default button. parseAnswers turns a written list into button ids, and
// lines typed at the terminal go through the same item parser. A queued or typed button counts
// only if the box at hand offers it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A button id from a number or a name; 0 when the text is neither.
int parseAnswer(std::string_view item) {
    item = trim(item);
    int id = 0;
    const auto r = std::from_chars(item.data(), item.data() + item.size(), id);
    // The number must fill the whole item: "6" is taken as an id, while "6x" goes on to the name
    // comparison. A number outside IDOK to IDNO gives 0 at once.
    if (r.ec == std::errc{} && r.ptr == item.data() + item.size())
        return (id >= IDOK && id <= IDNO) ? id : 0;
    for (int b = IDOK; b <= IDNO; ++b)
        if (equalsNoCase(item, buttonName(b)))
            return b;
    return 0;
}

std::string buttonList(const MessageBoxStyle& style) {
    std::string out;
    for (int id : style.buttonIds) {
        if (!out.empty())
            out += " / ";
        out += buttonName(id);
    }
    return out;
}

bool offers(const MessageBoxStyle& style, int id) {
    for (int b : style.buttonIds)
        if (b == id)
            return true;
    return false;
}

}  // namespace

ConsoleMessageBox::ConsoleMessageBox() : out_(&std::cerr), terminal_(terminalIfInteractive()) {}

ConsoleMessageBox::ConsoleMessageBox(std::vector<int> answers, std::ostream& out, std::istream* terminal)
    : answers_(answers.begin(), answers.end()), out_(&out), terminal_(terminal) {}

std::istream* ConsoleMessageBox::terminalIfInteractive() {
    // With standard input redirected there is no terminal, so a box does not consume data piped to
    // the program.
    return ::isatty(STDIN_FILENO) ? &std::cin : nullptr;
}

std::optional<std::vector<int>> ConsoleMessageBox::parseAnswers(std::string_view list) {
    std::vector<int> answers;
    // A blank list is valid and means no answers, unlike a blank item between commas, which makes
    // the whole list nullopt.
    if (trim(list).empty())
        return answers;
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma the count is npos, so substr takes the rest and the last item needs no
        // case of its own.
        const int id = parseAnswer(list.substr(0, comma));
        if (id == 0)
            return std::nullopt;
        answers.push_back(id);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return answers;
}

int ConsoleMessageBox::show(const std::string& text, const std::string& title, int style) {
    const MessageBoxStyle s = decodeStyle(style);
    std::ostream& out = *out_;
    out << "\n[" << title << "]\n"
        << withLineFeeds(text) << "\n"
        << messageText(Message::BoxButtons, {buttonList(s), buttonName(s.defaultButton)}) << "\n";

    if (!answers_.empty()) {
        const int id = answers_.front();
        // The entry is used up even when this box does not offer it; the box then gets its default
        // and the next box takes the next entry.
        answers_.pop_front();
        if (offers(s, id)) {
            out << messageText(Message::BoxAnswerGiven, {buttonName(id)}) << "\n";
            return id;
        }
        out << messageText(Message::BoxAnswerNotOffered, {std::to_string(id), buttonName(s.defaultButton)})
            << "\n";
        return s.defaultButton;
    }
    if (terminal_ != nullptr)
        return askTerminal(s);
    out << messageText(Message::BoxAnswerDefault, {buttonName(s.defaultButton)}) << "\n";
    return s.defaultButton;
}

int ConsoleMessageBox::askTerminal(const MessageBoxStyle& s) {
    std::ostream& out = *out_;
    while (true) {
        // The flush shows the question before the wait for input.
        out << messageText(Message::BoxAsk, {buttonList(s)}) << std::flush;
        std::string line;
        // At the end of input the default is returned, since asking again would loop forever.
        if (!std::getline(*terminal_, line)) {
            out << "\n" << messageText(Message::BoxAnswerDefault, {buttonName(s.defaultButton)}) << "\n";
            return s.defaultButton;
        }
        const std::string_view item = trim(line);
        if (item.empty())
            return s.defaultButton;
        // Numbers and full names are tried first; an item that is neither gives 0, which lets the
        // single letter rule below apply.
        int id = parseAnswer(item);
        // A single letter picks the button whose name starts with it.
        if (id == 0 && item.size() == 1)
            for (int b : s.buttonIds)
                if (asciiLower(buttonName(b)[0]) == asciiLower(item[0]))
                    id = b;
        // A known button that this box lacks, such as 7 on a box with only OK, is refused and the
        // question is asked again.
        if (offers(s, id))
            return id;
        out << messageText(Message::BoxNotAButton) << "\n";
    }
}

}  // namespace kaldu::platform
