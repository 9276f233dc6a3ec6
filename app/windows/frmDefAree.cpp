// The sales-area groups window on the data root: the event's companies and
// the terminal database's groups; prints whether the groups were stored.
#include "ui/terminal/frmDefAree.h"

#include "app/Window.h"
#include "model/CKALDU.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    if (!w.args.done())
        return WindowBadUsage(w, "unknown option " + w.args.next());
    model::Applicazione();  // start-up: settings, data folder, active event
    ui::frmDefAree f;
    f.mostra();
    const bool memorizzate = f.result() == QDialog::Accepted;
    w.cmd.out << (memorizzate ? "sales areas stored" : "sales areas not stored") << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmDefAree = {"frmDefAree", "", apri};

}  // namespace kaldu::app::windows
