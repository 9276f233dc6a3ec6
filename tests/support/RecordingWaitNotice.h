// A wait notice that records what it was told, for tests of the roads that
// wait for a database another process holds.
#pragma once

#include "platform/WaitNotice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::test {

class RecordingWaitNotice : public platform::WaitNotice {
public:
    void waiting(const std::string& what, std::int64_t elapsedMs) override {
        texts.push_back(what);
        elapsed.push_back(elapsedMs);
    }
    void done(const std::string& what) override { ended.push_back(what); }

    std::vector<std::string> texts;  // one per waiting() call
    std::vector<std::int64_t> elapsed;
    std::vector<std::string> ended;
};

}  // namespace kaldu::test
