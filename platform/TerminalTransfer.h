// The transfer programs that carry the terminal files to a handheld
// terminal, as one replaceable service (platform/Service.h):
//
// - sendDenso: the Denso transfer window. It hands a folder and the names
//   of the files in it to the configured Denso program and gives its 16-bit
//   result (0: sent). The program is $KALDU_DENSO_PROGRAM when set, else
//   "C:\WINDOWS\DENSO" on the data root; it runs as
//       program FOLDER NAME...
//   with FOLDER the host path of the folder. A program that cannot be
//   started, or ends by a signal, gives -1.
// - runAndWait: a transfer program of the serial cradle started from an
//   argv vector (argv[0] a Windows path mapped on the data root or an
//   absolute path), waited for without limit. No shell is involved.
//
// The double for tests, tests/support/FakeTerminalTransfer.h, records every
// call in order and answers what the test queues.
#pragma once

#include "platform/Process.h"
#include "platform/Service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kaldu::platform {

class TerminalTransfer {
public:
    virtual ~TerminalTransfer() = default;
    virtual std::int16_t sendDenso(const std::string& windowsFolder,
                                   const std::vector<std::string>& files) = 0;
    virtual ProcessResult runAndWait(const std::vector<std::string>& argv) = 0;
};

// The programs described above.
class ProgramTerminalTransfer : public TerminalTransfer {
public:
    std::int16_t sendDenso(const std::string& windowsFolder, const std::vector<std::string>& files) override;
    ProcessResult runAndWait(const std::vector<std::string>& argv) override;
};

// The Denso program when $KALDU_DENSO_PROGRAM is not set.
inline constexpr const char* kDensoProgram = "C:\\WINDOWS\\DENSO";

template <> TerminalTransfer& defaultService<TerminalTransfer>();  // the ProgramTerminalTransfer

inline TerminalTransfer& terminalTransfer() {
    return service<TerminalTransfer>();
}
using ScopedTerminalTransfer = ScopedService<TerminalTransfer>;

// The path a transfer program is given for a file: the host path of the
// Windows path when it names an existing file, else an empty text (as the
// short form of a missing file is). Never raises.
std::string PercorsoBreve(const std::string& windowsPath);

}  // namespace kaldu::platform
