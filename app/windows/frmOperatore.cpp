// The operator dialog as the shell asks for a new operator; prints the code
// it hands back.
#include "ui/checks/frmOperatore.h"

#include "app/Window.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    ui::frmOperatore d;
    const std::string r = d.newOperatore("");
    w.cmd.out << "operator: " << r << "\n";
    if (!r.empty())
        return 0;
    w.cmd.err << "kaldu window: no operator given\n";
    return 1;
}

}  // namespace

extern const WindowOpener frmOperatore = {"frmOperatore", "", apri};

}  // namespace kaldu::app::windows
