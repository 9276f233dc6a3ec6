// The `kaldu` command line: each command is a function in a file of its own,
// registered in the table of app/Commands.cpp.
//
// A command gets its arguments (after the command name), writes results to
// `out` and messages to `err`, and returns the exit status: 0 success,
// 1 the operation failed or was cancelled, 2 bad usage. An error a command
// raises becomes a message and status 1: nothing reaching the command line
// ends the program any other way. A command's usage text is its entry in
// the table (name and arguments), printed by BadUsage and by the general
// usage alike.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::core {
struct EsitoPreparazione;
}  // namespace kaldu::core

namespace kaldu::app {

struct Command;

struct CommandContext {
    const Command& command;
    std::vector<std::string> args;
    std::ostream& out;
    std::ostream& err;
};

using CommandFunction = int (*)(CommandContext&);

struct Command {
    const char* name;
    const char* arguments;    // what follows the name ("--company CODE ..."), "" for none
    const char* description;  // one line for the general usage
    CommandFunction run;
};

const std::vector<Command>& Commands();

// Runs the whole command line (global options, then the command); used by
// main() and by the tests.
int RunCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

// Prints the command's usage line, then `why` (when given) on a line of its
// own, and returns 2.
int BadUsage(CommandContext& ctx, std::string_view why = {});

// Prints what the preparation of the data root could not make (and, with
// `listMade`, the templates it built); true when nothing failed.
bool ReportPreparation(CommandContext& ctx, const core::EsitoPreparazione& esito, bool listMade);

// A value for a one-line-per-row output: tabs and line ends become blanks.
std::string InUnaRiga(std::string s);

// Helpers for the commands' own options.
struct ArgReader {
    std::vector<std::string> args;
    std::size_t pos = 0;
    bool done() const { return pos >= args.size(); }
    const std::string& peek() const { return args[pos]; }
    std::string next() { return args[pos++]; }
};

}  // namespace kaldu::app
