// The `kaldu` command line: each command is a function in a file of its own,
// registered in the table of app/Commands.cpp.
//
// A command gets its arguments (after the command name), writes results to
// `out` and messages to `err`, and returns the exit status: 0 success,
// 1 the operation failed or was cancelled, 2 bad usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kaldu::app {

struct CommandContext {
    std::vector<std::string> args;
    std::ostream& out;
    std::ostream& err;
};

using CommandFunction = int (*)(CommandContext&);

struct Command {
    const char* name;
    const char* usage;
    CommandFunction run;
};

const std::vector<Command>& Commands();

// Runs the whole command line (global options, then the command); used by
// main() and by the tests.
int RunCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

// Helpers for the commands' own options.
struct ArgReader {
    std::vector<std::string> args;
    std::size_t pos = 0;
    bool done() const { return pos >= args.size(); }
    const std::string& peek() const { return args[pos]; }
    std::string next() { return args[pos++]; }
};

}  // namespace kaldu::app
