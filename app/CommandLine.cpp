// Global options of the command line, the dispatch to one command, and the
// one place where whatever a command raises becomes a message and a status.
#include "app/Command.h"
#include "app/ShellPredefinita.h"
#include "app/Window.h"
#include "core/Globals.h"
#include "core/Risorse.h"
#include "model/CKALDU.h"
#include "platform/ConsoleMessageBox.h"
#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>

namespace kaldu::app {

namespace {

constexpr const char* kGlobalUsage = "usage: kaldu [--root DIR] [--answers LIST] COMMAND ...";

constexpr const char* kGlobalHelp =
    R"(
  --root DIR      the data root: Windows drive X: is the folder DIR/x (default:
                  $KALDU_ROOT, else ~/.local/share/kaldu)
  --answers LIST  the answers to the message boxes, in the order they are
                  asked, comma-separated: button numbers (1 OK, 2 Cancel,
                  3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No) or names (yes,no,...);
                  without it a terminal is asked, else each box's default
                  button is taken
  --help, -h      this text; `kaldu COMMAND --help` (or -h) or `kaldu help COMMAND`
                  for one command; after an option that takes a value, "-h" or
                  "--help" is that value

Exit status: 0 success, 1 the operation failed or was cancelled (the reason
on stderr), 2 bad usage. Results go to stdout, messages to stderr.
)";

// "search --company CODE ...": a command as it is typed after "kaldu".
std::string synopsis(const Command& c) {
    return std::string(c.name) + (*c.arguments ? " " : "") + c.arguments;
}

void usage(std::ostream& os, bool withOptions) {
    os << kGlobalUsage << "\n";
    if (withOptions)
        os << kGlobalHelp;
    os << "\ncommands:\n";
    for (const auto& c : Commands())
        os << "  " << synopsis(c) << "\n      " << c.description << "\n";
}

void commandHelp(std::ostream& out, const Command& c) {
    out << "usage: kaldu [--root DIR] [--answers LIST] " << synopsis(c) << "\n\n" << c.description << "\n";
    if (*c.help)
        out << "\n" << c.help << (std::string_view(c.help).ends_with('\n') ? "" : "\n");
    if (std::string_view(c.name) == "window") {
        out << "\nwindows:\n";
        for (const WindowOpener* o : WindowOpeners())
            out << "  " << o->nome << (*o->arguments ? " " : "") << o->arguments << "\n";
    }
}

const Command* findCommand(std::string_view name) {
    for (const auto& c : Commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

// A word of a usage line without the brackets that group it: "[--name" and
// "[--initial]]" read "--name" and "--initial".
std::string_view unbracketed(std::string_view word) {
    while (!word.empty() && word.front() == '[')
        word.remove_prefix(1);
    while (!word.empty() && word.back() == ']')
        word.remove_suffix(1);
    return word;
}

// Whether `option` takes a value in the usage line `synopsis`: there the
// word after it is a placeholder (CODE, TEXT, N), not another option, a
// choice or the end of its group ("[--all]").
bool takesValue(std::string_view synopsis, std::string_view option) {
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < synopsis.size();) {
        const std::size_t end = std::min(synopsis.find(' ', i), synopsis.size());
        if (end > i)
            words.push_back(synopsis.substr(i, end - i));
        i = end + 1;
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (unbracketed(words[i]) != option || words[i].ends_with(']'))
            continue;
        const std::string_view next = unbracketed(words[i + 1]);
        return !next.empty() && !next.starts_with('-') && next != "|" && next != "...";
    }
    return false;
}

// The options a command reads, as its usage lines name them; for a window,
// the window's own options too.
std::string optionsOf(const Command& c, const std::vector<std::string>& args) {
    std::string options = c.arguments;
    if (std::string_view(c.name) == "window" && !args.empty())
        for (const WindowOpener* o : WindowOpeners())
            if (args[0] == o->nome)
                options = options + " " + o->arguments;
    return options;
}

// "--help" or "-h" where an option may stand asks for the command's help; the
// same word after an option that takes a value is that value.
bool asksForHelp(const Command& c, const std::vector<std::string>& args) {
    const std::string options = optionsOf(c, args);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h")
            return true;
        if (args[i].starts_with("--") && takesValue(options, args[i]))
            ++i;
    }
    return false;
}

// Runs `step`; an error it raises is printed and gives status 1, so that no
// error reaches main() and ends the program with an abort.
template <class F> int reported(std::ostream& err, const std::string& who, F&& step) {
    try {
        return step();
    } catch (const Error& e) {
        err << who << ": " << e.what() << " (error " << e.number() << ")\n";
    } catch (const std::exception& e) {
        err << who << ": " << e.what() << "\n";
    } catch (...) {
        err << who << ": an unknown error stopped the command\n";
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
    const std::string who = std::string("kaldu ") + c.name;
    int rc = reported(err, who, [&] {
        try {
            core::CaricaTabellaMessaggi();
            return c.run(ctx);
        } catch (const UsageError& e) {
            return BadUsage(ctx, e.why);
        }
    });
    // The application object's shutdown, while the command's shell and
    // message box are still in force; a failure there (the settings not
    // saved) fails the command, with its reason.
    const int shutdown = reported(err, who, [] {
        model::ChiudiApplicazione();
        return 0;
    });
    const int reset = reported(err, who, [] {
        core::ResetGlobals();
        return 0;
    });
    return rc != 0 ? rc : (shutdown != 0 ? shutdown : reset);
}

int runCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    std::size_t i = 0;
    std::vector<int> answers;
    // The global options come before the command; "-h" is "--help".
    while (i < argv.size() && argv[i].starts_with("-")) {
        const std::string& opt = argv[i];
        // An empty root would stand for the working folder: refused, not guessed.
        if ((opt == "--root" || opt == "--answers") &&
            (i + 1 >= argv.size() || (opt == "--root" && argv[i + 1].empty()))) {
            err << "kaldu: " << opt << " needs a value\n" << kGlobalUsage << "\n";
            return 2;
        }
        if (opt == "--root") {
            platform::DataRoot::set(argv[i + 1]);
        } else if (opt == "--answers") {
            auto parsed = platform::ConsoleMessageBox::parseAnswers(argv[i + 1]);
            if (!parsed) {
                err << "kaldu: --answers takes button numbers or names, comma-separated, not '" << argv[i + 1]
                    << "'\n";
                return 2;
            }
            answers = *parsed;
        } else if (opt == "--help" || opt == "-h") {
            usage(out, true);
            return 0;
        } else {
            err << "kaldu: unknown option '" << opt << "'\n";
            usage(err, false);
            return 2;
        }
        i += 2;
    }
    if (i >= argv.size()) {
        err << "kaldu: which command?\n";
        usage(err, false);
        return 2;
    }
    const std::string name = argv[i++];
    std::vector<std::string> args(argv.begin() + static_cast<long>(i), argv.end());
    const Command* c = findCommand(name);
    if (!c) {
        err << "kaldu: unknown command '" << name << "'\n";
        usage(err, false);
        return 2;
    }
    // Help touches no data root: it is answered before any command runs.
    if (asksForHelp(*c, args)) {
        commandHelp(out, *c);
        return 0;
    }
    if (c->run == CmdHelp) {
        CommandContext ctx{*c, std::move(args), out, err};
        try {
            return CmdHelp(ctx);
        } catch (const UsageError& e) {
            return BadUsage(ctx, e.why);
        }
    }
    return runCommand(*c, std::move(args), answers, out, err);
}

}  // namespace

int CmdHelp(CommandContext& ctx) {
    ArgReader a{ctx.args};
    if (a.done()) {
        usage(ctx.out, true);
        return 0;
    }
    const std::string name = a.next();
    const Command* c = findCommand(name);
    if (!c) {
        ctx.err << "kaldu help: no command is named '" << name << "'\n";
        usage(ctx.err, false);
        return 2;
    }
    a.end();
    commandHelp(ctx.out, *c);
    return 0;
}

int BadUsage(CommandContext& ctx, std::string_view why) {
    if (!why.empty())
        ctx.err << "kaldu " << ctx.command.name << ": " << why << "\n";
    ctx.err << "usage: kaldu " << synopsis(ctx.command) << "\n"
            << "(kaldu " << ctx.command.name << " --help: its options)\n";
    return 2;
}

int RunCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    return reported(err, "kaldu", [&] { return runCommandLine(argv, out, err); });
}

std::optional<long long> WholeNumber(std::string_view text, long long min, long long max) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < min || n > max)
        return std::nullopt;
    return n;
}

namespace {

// An option where the value should be means the value was left out;
// "--help" there is the value itself, as "-h" is.
void valorePresente(const ArgReader& a, const std::string& opt) {
    if (a.done() || (a.peek().starts_with("--") && a.peek().size() > 2 && a.peek() != "--help"))
        throw UsageError{opt + " needs a value"};
}

}  // namespace

std::string ArgReader::value(const std::string& opt) {
    valorePresente(*this, opt);
    // --company is a company code wherever it is read.
    if (opt == "--company")
        return code(opt);
    return next();
}

std::string ArgReader::code(const std::string& opt) {
    valorePresente(*this, opt);
    // Blanks are no code: empty, or trimmed, they would read as "not given"
    // (every company, the current one).
    if (peek().find_first_not_of(" \t") == std::string::npos)
        throw UsageError{opt + " needs a company code, not an empty value"};
    return next();
}

namespace {

// The value of `opt`, refused when empty; `what` says what it must be.
std::string filled(ArgReader& a, const std::string& opt, const char* what) {
    std::string text = a.value(opt);
    if (text.empty())
        throw UsageError{opt + " needs " + what + ", not an empty value"};
    return text;
}

}  // namespace

std::string ArgReader::path(const std::string& opt) {
    return filled(*this, opt, "a path");
}

long long ArgReader::integer(const std::string& opt, long long min, long long max) {
    const std::string text = value(opt);
    if (const auto n = WholeNumber(text, min, max))
        return *n;
    throw UsageError{opt + " takes a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'"};
}

void ArgReader::unexpected(const std::string& arg) {
    if (arg.starts_with("-"))
        throw UsageError{"unknown option '" + arg + "'"};
    throw UsageError{"unexpected argument '" + arg + "'"};
}

void ArgReader::require(bool present, const std::string& what) {
    if (!present)
        throw UsageError{what + " is needed"};
}

std::string InUnaRiga(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::string NotAFile(const std::string& path, bool mayBeMissing) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    switch (type) {
    case std::filesystem::file_type::regular:
        return "";
    case std::filesystem::file_type::directory:
        return "it is a folder";
    case std::filesystem::file_type::not_found:
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            return "it is a link to nothing";
        return mayBeMissing ? "" : "it does not exist";
    default:
        return ec ? ec.message() : "it is not a file";
    }
}

}  // namespace kaldu::app
