// The warehouse load's log window.
#include "ui/warehouse/Log.h"

#include "app/Window.h"
#include "ui/common/Finestre.h"

namespace kaldu::app::windows {

namespace {

int apri(WindowContext& w) {
    w.args.end();
    ui::Log f;
    ui::runModal(f);
    return 0;
}

}  // namespace

extern const WindowOpener Log = {"Log", "", apri};

}  // namespace kaldu::app::windows
