// The message box of the command line: prints the box to standard error and
// takes its answer from the list given with `--answers` ("6,7,1" or button
// names "yes,no,ok"), one per box in order; when the list is used up, from
// the terminal if standard input is one; else the box's default button.
// Every answer is printed, so a run's log shows what was decided.
#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

namespace kaldu::platform {

class ConsoleMessageBox : public MessageBoxService {
public:
    // No queued answers, standard error, standard input when it is a terminal.
    ConsoleMessageBox();
    ConsoleMessageBox(std::vector<int> answers, std::ostream& out, std::istream* terminal);

    int show(const std::string& text, const std::string& title, int style) override;

    // "6,7,1", "yes,no,ok" or a mix; names without regard to case. nullopt
    // when an item is neither a button id nor a button name.
    static std::optional<std::vector<int>> parseAnswers(std::string_view list);
    // std::cin when standard input is a terminal, else nullptr.
    static std::istream* terminalIfInteractive();

    std::size_t remainingAnswers() const { return answers_.size(); }

private:
    int askTerminal(const MessageBoxStyle& style);

    std::deque<int> answers_;
    std::ostream* out_;
    std::istream* terminal_;
};

}  // namespace kaldu::platform
