// The recording transfer programs of the tests.
#include "tests/support/FakeTerminalTransfer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kaldu::platform {

std::int16_t FakeTerminalTransfer::sendDenso(const std::string& windowsFolder,
                                             const std::vector<std::string>& files) {
    Call c{"denso", {windowsFolder}, {}};
    // Folder first, then the names, in one list: folder F with files a and b is recorded as F, a,
    // b.
    c.args.insert(c.args.end(), files.begin(), files.end());
    calls_.push_back(std::move(c));
    if (densoResults.empty())
        return 0;
    const auto r = densoResults.front();
    densoResults.pop_front();
    return r;
}

ProcessResult FakeTerminalTransfer::runAndWait(const std::vector<std::string>& argv) {
    Call c{"run", argv, {}};
    // Starts after the program's own name. Arguments that are not files add no entry, so positions
    // differ: for {p, -x, f}, bytes[0] is the content of f. Reading it now keeps it even if the
    // file is removed later.
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(argv[i], ec))
            continue;
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        c.bytes.push_back(s.str());
    }
    calls_.push_back(std::move(c));
    ProcessResult r;
    int code = 0;
    if (!exitCodes.empty()) {
        code = exitCodes.front();
        exitCodes.pop_front();
    }
    // A negative queued code means that the program did not start; an empty queue gives 0, started
    // and ended well.
    r.started = code >= 0;
    r.exitCode = code;
    return r;
}

}  // namespace kaldu::platform
