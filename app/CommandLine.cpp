// Global options of the command line and the dispatch to one command.
#include "app/Command.h"
#include "app/ShellPredefinita.h"
#include "core/Globals.h"
#include "core/Risorse.h"
#include "platform/ConsoleMessageBox.h"
#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <iostream>

namespace kaldu::app {

namespace {

void usage(std::ostream& err) {
    err << "usage: kaldu [--root DIR] [--answers LIST] COMMAND ...\n\ncommands:\n";
    for (const auto& c : Commands())
        err << "  " << c.usage << "\n";
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    std::size_t i = 0;
    std::vector<int> answers;
    while (i < argv.size() && argv[i].rfind("--", 0) == 0) {
        const std::string& opt = argv[i];
        if ((opt == "--root" || opt == "--answers") && i + 1 >= argv.size()) {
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
    for (const auto& c : Commands()) {
        if (name != c.name)
            continue;
        platform::ConsoleMessageBox box(answers, err, platform::ConsoleMessageBox::terminalIfInteractive());
        platform::ScopedMessageBoxService scoped(box);
        ShellPredefinita shell;
        core::ScopedShell scopedShell(shell);
        core::CaricaTabellaMessaggi();
        CommandContext ctx{{argv.begin() + static_cast<long>(i), argv.end()}, out, err};
        try {
            int rc = c.run(ctx);
            core::ResetGlobals();  // runs the application object's shutdown
            return rc;
        } catch (const Error& e) {
            err << "kaldu: " << e.what() << " (error " << e.number() << ")\n";
            core::ResetGlobals();
            return 1;
        }
    }
    err << "kaldu: unknown command " << name << "\n";
    usage(err);
    return 2;
}

}  // namespace kaldu::app
