// The transfer programs of the terminal files (TerminalTransfer.h).
#include "platform/TerminalTransfer.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kaldu::platform {

std::int16_t ProgramTerminalTransfer::sendDenso(const std::string& windowsFolder,
                                                const std::vector<std::string>& files) {
    const char* configured = std::getenv("KALDU_DENSO_PROGRAM");
    ProcessOptions options;
    // A variable that is set but empty counts as not set.
    options.argv.push_back(configured && *configured ? configured : kDensoProgram);
    try {
        // A folder that cannot be resolved gives the same -1 as a program that cannot be started,
        // so no exception from resolvePath reaches the caller.
        options.argv.push_back(resolvePath(windowsFolder).string());
    } catch (...) {
        return -1;
    }
    options.argv.insert(options.argv.end(), files.begin(), files.end());
    const ProcessResult r = runProcess(options);
    // The exit code is used only when the program started, was waited for and ended without a
    // signal.
    if (!r.started || r.waitFailed || r.signal != 0)
        return -1;
    return static_cast<std::int16_t>(r.exitCode);
}

// The result goes back as it is: unlike sendDenso, the caller must tell a failed start from an
// exit code.
ProcessResult ProgramTerminalTransfer::runAndWait(const std::vector<std::string>& argv) {
    ProcessOptions options;
    options.argv = argv;
    return runProcess(options);
}

template <> TerminalTransfer& defaultService<TerminalTransfer>() {
    static ProgramTerminalTransfer transfer;
    return transfer;
}

std::string PercorsoBreve(const std::string& windowsPath) {
    try {
        const std::filesystem::path p = resolvePath(windowsPath);
        // With an error code, a path that cannot be examined counts as no file and does not throw;
        // a folder gives an empty text too.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec))
            return {};
        return p.string();
    } catch (...) {
        return {};
    }
}

}  // namespace kaldu::platform
