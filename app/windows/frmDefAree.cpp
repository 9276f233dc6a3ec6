// The sales-area groups window on the data root: the event's companies and
// the terminal database's groups; prints whether the groups were stored.
// --print prints the groups tree as the Stampa button does, says where the
// document went, and ends.
#include "ui/terminal/frmDefAree.h"

#include "app/Window.h"
#include "model/CKALDU.h"
#include "platform/Printer.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    bool stampa = false;
    while (!w.args.done()) {
        const std::string o = w.args.next();
        if (o != "--print")
            ArgReader::unexpected(o);
        stampa = true;
    }
    model::Applicazione();  // start-up: settings, data folder, active event
    ui::frmDefAree f;
    if (stampa) {
        // The groups as Stampa prints them, without waiting for a user.
        f.PreparaForm();
        std::string motivo;
        if (!f.stampa(&motivo)) {
            w.cmd.err << "kaldu window: nothing printed: " << motivo << "\n";
            return 1;
        }
        w.cmd.out << "printed: " << platform::printer().lastDestination() << "\n";
        return 0;
    }
    f.mostra();
    const bool memorizzate = f.result() == QDialog::Accepted;
    w.cmd.out << (memorizzate ? "sales areas stored" : "sales areas not stored") << "\n";
    return 0;
}

}  // namespace

extern const WindowOpener frmDefAree = {"frmDefAree", "[--print]", apri};

}  // namespace kaldu::app::windows
