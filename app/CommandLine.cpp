// Global options of the command line, the dispatch to one command, and the
// one place where whatever a command raises becomes a message and a status.
#include "app/Command.h"
#include "app/ShellPredefinita.h"
#include "core/Globals.h"
#include "core/Risorse.h"
#include "platform/ConsoleMessageBox.h"
#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"

#include <exception>

namespace kaldu::app {

namespace {

constexpr const char* kGlobalUsage = "usage: kaldu [--root DIR] [--answers LIST] COMMAND ...";

// "search --company CODE ...": a command as it is typed after "kaldu".
std::string synopsis(const Command& c) {
    return std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
}

void usage(std::ostream& err) {
    err << kGlobalUsage << "\n\ncommands:\n";
    for (const auto& c : Commands())
        err << "  " << synopsis(c) << "\n      " << c.description << "\n";
}

// Runs `step`; an error it raises is printed and gives status 1, so that no
// error reaches main() and ends the program with an abort.
template <class F> int reported(std::ostream& err, F&& step) {
    try {
        return step();
    } catch (const Error& e) {
        err << "kaldu: " << e.what() << " (error " << e.number() << ")\n";
    } catch (const std::exception& e) {
        err << "kaldu: " << e.what() << "\n";
    } catch (...) {
        err << "kaldu: an unknown error stopped the command\n";
    }
    return 1;
}

int runCommand(const Command& c, std::vector<std::string> args, const std::vector<int>& answers,
               std::ostream& out, std::ostream& err) {
    platform::ConsoleMessageBox box(answers, err, platform::ConsoleMessageBox::terminalIfInteractive());
    platform::ScopedMessageBoxService scoped(box);
    ShellPredefinita shell;
    core::ScopedShell scopedShell(shell);
    CommandContext ctx{c, std::move(args), out, err};
    int rc = reported(err, [&] {
        core::CaricaTabellaMessaggi();
        return c.run(ctx);
    });
    // The application object's shutdown, while the command's shell and
    // message box are still in force; a failure there fails the command.
    const int shutdown = reported(err, [] {
        core::ResetGlobals();
        return 0;
    });
    return rc != 0 ? rc : shutdown;
}

int runCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    std::size_t i = 0;
    std::vector<int> answers;
    while (i < argv.size() && argv[i].rfind("--", 0) == 0) {
        const std::string& opt = argv[i];
        // An empty root would stand for the working folder: refused, not guessed.
        if ((opt == "--root" || opt == "--answers") &&
            (i + 1 >= argv.size() || (opt == "--root" && argv[i + 1].empty()))) {
            err << "kaldu: " << opt << " needs a value\n";
            return 2;
        }
        if (opt == "--root") {
            platform::DataRoot::set(argv[i + 1]);
        } else if (opt == "--answers") {
            auto parsed = platform::ConsoleMessageBox::parseAnswers(argv[i + 1]);
            if (!parsed) {
                err << "kaldu: --answers takes button numbers or names, comma-separated\n";
                return 2;
            }
            answers = *parsed;
        } else if (opt == "--help") {
            usage(out);
            return 0;
        } else {
            err << "kaldu: unknown option " << opt << "\n";
            usage(err);
            return 2;
        }
        i += 2;
    }
    if (i >= argv.size()) {
        usage(err);
        return 2;
    }
    const std::string name = argv[i++];
    for (const auto& c : Commands())
        if (name == c.name)
            return runCommand(c, {argv.begin() + static_cast<long>(i), argv.end()}, answers, out, err);
    err << "kaldu: unknown command " << name << "\n";
    usage(err);
    return 2;
}

}  // namespace

int BadUsage(CommandContext& ctx, std::string_view why) {
    ctx.err << "usage: kaldu " << synopsis(ctx.command) << "\n";
    if (!why.empty())
        ctx.err << why << "\n";
    return 2;
}

int RunCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    return reported(err, [&] { return runCommandLine(argv, out, err); });
}

std::string InUnaRiga(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return s;
}

}  // namespace kaldu::app
