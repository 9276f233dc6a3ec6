// The message box of the tests: records every box shown (text, title,
// style) and answers with the queued answers in order, then with each box's
// default button.
#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace kaldu::platform {

class ScriptedMessageBox : public MessageBoxService {
public:
    struct Call {
        std::string text;
        std::string title;
        int style = 0;
        int answer = 0;
    };

    ScriptedMessageBox() = default;
    ScriptedMessageBox(std::initializer_list<int> answers) : answers_(answers) {}

    int show(const std::string& text, const std::string& title, int style) override;

    void queue(int answer) { answers_.push_back(answer); }
    const std::vector<Call>& calls() const { return calls_; }
    // The texts of the boxes shown, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& c : calls_)
            t.push_back(c.text);
        return t;
    }
    std::size_t remainingAnswers() const { return answers_.size(); }
    void clear() {
        calls_.clear();
        answers_.clear();
    }

private:
    std::deque<int> answers_;
    std::vector<Call> calls_;
};

}  // namespace kaldu::platform
