// Windows command-line splitting (Microsoft C run-time rules).
#include "platform/CommandLine.h"

namespace kaldu::platform {

namespace {

// Cuts a command line into arguments in one pass from left to right, with a single index. The
// program name is read first by its own rule, then a loop reads each argument and tracks whether
// it is inside quotes. A blank line gives an empty vector.
bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    if (i == n)
        return args;

    // The program name: quotes only delimit it, backslashes are literal.
    std::string program;
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n)
            ++i;
    }
    // Text right after the closing quote still joins the name: "C:\a b"x gives C:\a bx.
    while (i < n && !isBlank(line[i])) {
        if (line[i] != '"')
            program += line[i];
        ++i;
    }
    args.push_back(std::move(program));

    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i == n)
            break;
        std::string arg;
        bool quoted = false;
        // An unclosed quote runs to the end of the line, and a lone "" still yields an empty
        // argument.
        while (i < n && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                std::size_t slashes = 0;
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote. Two
                    // give one backslash and leave the quote for the next turn, where it switches
                    // grouping.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                // Both quotes are consumed and grouping goes on: "a""b" gives a"b.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace kaldu::platform
