// The transfer programs of the tests: records every Denso send and every
// program run in order, and answers with the queued results (then 0 and a
// clean exit). Install it with platform::ScopedTerminalTransfer.
#pragma once

#include "platform/TerminalTransfer.h"

#include <deque>
#include <string>
#include <vector>

namespace kaldu::platform {

class FakeTerminalTransfer : public TerminalTransfer {
public:
    struct Call {
        std::string kind;                // "denso" or "run"
        std::vector<std::string> args;   // denso: folder then names; run: argv
        std::vector<std::string> bytes;  // run: the bytes of each existing file argument
    };
    std::deque<std::int16_t> densoResults;
    std::deque<int> exitCodes;  // -1: the program did not start

    std::int16_t sendDenso(const std::string& windowsFolder, const std::vector<std::string>& files) override;
    ProcessResult runAndWait(const std::vector<std::string>& argv) override;

    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

}  // namespace kaldu::platform
