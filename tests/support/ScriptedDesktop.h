// Desktop services for tests: folder, file and save choices answered from queues
// ("" when none is left, as a cancelled choice), the titles asked recorded,
// and the beeps counted. Install it with ScopedDesktop.
#pragma once

#include "platform/Desktop.h"

#include <deque>
#include <string>
#include <vector>

namespace kaldu::platform {

class ScriptedDesktop : public Desktop {
public:
    std::deque<std::string> folders;
    std::deque<std::string> files;
    std::deque<std::string> saves;
    std::vector<std::string> presetNames;  // the names offered by the save choices, in order
    std::vector<std::string> asked;        // titles of the choices asked, in order

    std::string chooseFolder(const std::string& title, const std::string&) override {
        return take(title, folders);
    }
    std::string chooseFile(const std::string& title, const std::string&, const std::string&) override {
        return take(title, files);
    }
    std::string chooseSaveFile(const std::string& title, const std::string&, const std::string& presetName,
                               const std::string&) override {
        presetNames.push_back(presetName);
        return take(title, saves);
    }
    void beep() override { ++beeps; }
    int beeps = 0;

private:
    std::string take(const std::string& title, std::deque<std::string>& q) {
        asked.push_back(title);
        if (q.empty())
            return {};
        std::string s = q.front();
        q.pop_front();
        return s;
    }
};

}  // namespace kaldu::platform
