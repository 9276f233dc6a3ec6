// Running an external program and waiting for its end. A replaceable
// service (platform/Service.h): SystemProcessRunner, described here, is the
// default; runProcess goes through the current runner.
//
// The program is started from an argv vector with an absolute program path:
// no shell is ever involved, so nothing in the arguments is expanded or
// interpreted. A bare program name is looked up in PATH; a Windows path with
// a drive ("C:\WINDOWS\MSCOMM") is mapped onto the data root. The child runs
// in a process group of its own so that a time-out ends it and whatever it
// started; it is always reaped before runProcess returns.
//
// Output capture goes to a private temporary file (mkstemp in $TMPDIR, else
// /tmp), read once the child has ended and then deleted, so two runs never
// share a capture file. Standard error is the caller's; with capture on,
// standard input is /dev/null, otherwise the caller's.
#pragma once

#include "platform/Service.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::platform {

struct ProcessOptions {
    std::vector<std::string> argv;         // argv[0] is the program
    std::filesystem::path workingFolder;   // empty: the caller's
    std::int64_t timeoutMs = -1;           // -1: wait without limit
    bool captureOutput = false;            // standard output into ProcessResult::output
    std::int64_t terminateGraceMs = 1000;  // after SIGTERM, how long before SIGKILL
};

struct ProcessResult {
    bool started = false;     // false: no program, not executable, bad working folder
    int pid = 0;              // the child's id (already reaped on return)
    int exitCode = -1;        // the exit status; 128 + signal when a signal ended it
    int signal = 0;           // the signal that ended the child, 0 when it exited
    bool timedOut = false;    // the limit passed and the child was ended
    bool waitFailed = false;  // the wait itself failed: the exit status is unknown
    std::string output;       // captured standard output (bytes as written)
    std::string error;        // why it did not start, for messages
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const ProcessOptions& options) = 0;
};

// Starts real programs as described above.
class SystemProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const ProcessOptions& options) override;
};

template <> ProcessRunner& defaultService<ProcessRunner>();  // the SystemProcessRunner

inline ProcessResult runProcess(const ProcessOptions& options) {
    return service<ProcessRunner>().run(options);
}
using ScopedProcessRunner = ScopedService<ProcessRunner>;

// The absolute path of a program: an absolute path as it is, a Windows path
// with a drive through resolvePath, a bare name through PATH (the first
// executable file found). nullopt when none is found, or for a relative path
// with a "/" (which would depend on the working folder).
std::optional<std::filesystem::path> findProgram(std::string_view program);

}  // namespace kaldu::platform
