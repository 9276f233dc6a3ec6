// The wait window is not a dialog: it is shown for three seconds (on a
// screen) while the caller goes on, as a long job shows it.
#include "ui/common/frmAttesa.h"

#include "app/Window.h"

#include <QCoreApplication>
#include <QTimer>

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    ui::frmAttesa f;
    f.mostra();
    QTimer::singleShot(3000, &f, [&f] { f.close(); });
    w.immagine.scatta(f);
    if (w.schermo)
        while (f.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

}  // namespace

extern const WindowOpener frmAttesa = {"frmAttesa", "", apri};

}  // namespace kaldu::app::windows
