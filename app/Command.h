// The `kaldu` command line: each command is a function in a file of its own,
// registered in the table of app/Commands.cpp.
//
// A command gets its arguments (after the command name), writes results to
// `out` and messages to `err`, and returns the exit status: 0 success,
// 1 the operation failed or was cancelled, 2 bad usage. An error a command
// raises becomes a message and status 1: nothing reaching the command line
// ends the program any other way. A command's usage text is its entry in
// the table (name, arguments and help), printed by BadUsage, by
// `kaldu COMMAND --help` and by the general usage alike.
//
// Bad usage has one form everywhere: whatever reads the arguments throws
// UsageError naming the argument and why; the command line prints
// "kaldu COMMAND: why" and the usage line, and exits 2.
#pragma once

#include <optional>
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
    const char* help;         // its options and what it does, for --help
    CommandFunction run;
};

const std::vector<Command>& Commands();

// Runs the whole command line (global options, then the command); used by
// main() and by the tests.
int RunCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

// Bad usage found while reading the arguments: `why` names the argument.
// Not a std::exception, so that no handler of an operation takes it for a
// failure of the operation.
struct UsageError {
    std::string why;
};

// `kaldu help [COMMAND]`: the general usage, or one command's help. It runs
// before any data root is touched.
int CmdHelp(CommandContext& ctx);

// Prints "kaldu COMMAND: why" (when given) and the command's usage line,
// and returns 2.
int BadUsage(CommandContext& ctx, std::string_view why = {});

// Prepares the data root's fixed folders and templates for a command that
// starts the application, and prints what it could not make (and, with
// `listMade`, the templates it built); true when nothing failed. A settings
// file or a start-up database the station cannot reach, or the template of
// a missing start-up database that cannot be copied, refuses the command
// first (kaldu::Error with the reason), before anything is made.
bool PreparaRadice(CommandContext& ctx, bool listMade);

// A value for a one-line-per-row output: tabs and line ends become blanks.
std::string InUnaRiga(std::string s);

// Why `path` (a path of this machine) is no plain file to read or write:
// "it is a folder", "it is a link to nothing", "it does not exist" or "it is
// not a file"; "" when it is one, or when it does not exist (and is no link)
// and `mayBeMissing`.
std::string NotAFile(const std::string& path, bool mayBeMissing);

// Helpers for the commands' own options; each refusal is a UsageError that
// names the argument.
struct ArgReader {
    std::vector<std::string> args;
    std::size_t pos = 0;
    bool done() const { return pos >= args.size(); }
    const std::string& peek() const { return args[pos]; }
    std::string next() { return args[pos++]; }

    // The value of option `opt` just read; refused when missing or when it
    // is the next option. An empty --company is refused as code() refuses
    // it, whichever of the two reads it.
    std::string value(const std::string& opt);
    // The value of option `opt`, refused when empty or blank: a company
    // code, which empty would read as "not given" (every company, the
    // current one).
    std::string code(const std::string& opt);
    // The value of option `opt`, refused when empty: a path, which empty
    // would read as the working folder or as "not given".
    std::string path(const std::string& opt);
    // The value of `opt` as a whole number from `min` to `max`.
    long long integer(const std::string& opt, long long min, long long max);
    // Refuses `arg`: an unknown option or an argument where none belongs.
    [[noreturn]] static void unexpected(const std::string& arg);
    // Refuses whatever is left: the options end here.
    void end() {
        if (!done())
            unexpected(next());
    }
    // Refuses a run that lacks `what` ("--company CODE") when `present` is false.
    static void require(bool present, const std::string& what);
};

// `text` as a whole number from `min` to `max`, or nothing.
std::optional<long long> WholeNumber(std::string_view text, long long min, long long max);

}  // namespace kaldu::app
