// A wait notice that records what it was told, for tests of the roads that
// wait for a database another process holds, and a hook run at each notice
// (in the waiting process), for a test that must know a wait has begun.
#pragma once

#include "platform/WaitNotice.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kaldu::test {

class RecordingWaitNotice : public platform::WaitNotice {
public:
    void waiting(const std::string& what, std::int64_t elapsedMs) override {
        texts.push_back(what);
        elapsed.push_back(elapsedMs);
        if (during)
            during(what);
    }
    void done(const std::string& what) override { ended.push_back(what); }

    std::vector<std::string> texts;  // one per waiting() call
    std::vector<std::int64_t> elapsed;
    std::vector<std::string> ended;
    std::function<void(const std::string& what)> during;
};

}  // namespace kaldu::test
