// `kaldu window NAME`: the table of windows and the form of each opener.
//
// Each window has an opener of its own in app/windows/NAME.cpp (the file is
// named for the window) that defines
//
//     extern const WindowOpener NAME = {"NAME", "[--its-options]", apri};
//
// in namespace kaldu::app::windows. The table is generated from the file
// names, so a new window is one new file and no edit elsewhere. An opener
// reads its own options from `args`, finds what it needs on the data root,
// runs the window through ui::runModal (or shows it, for the ones that are
// not dialogs), stores or prints its result and returns the exit status
// (0 done, 1 failed or cancelled, 2 bad usage).
//
// The command has made the QApplication, the Qt services and, offscreen,
// a modal runner that shows, draws (to `immagine` when --grab was given)
// and closes each dialog at once.
#pragma once

#include "app/Command.h"

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace kaldu::app {

struct WindowOpener;

// The picture --grab FILE.png asks for, taken of a window as it shows. A
// picture that cannot be saved is no silent loss: its reason is kept and
// the command fails with it.
struct Fotografia {
    QString file;        // empty when no picture was asked for
    std::string errore;  // why the first picture that failed could not be saved
    bool presa = false;  // a picture was saved
    bool chiesta() const { return !file.isEmpty(); }
    // Saves the picture of `finestra` to `file`, when one is asked for.
    void scatta(QWidget& finestra);
};

struct WindowContext {
    CommandContext& cmd;
    const WindowOpener& opener;
    ArgReader args;        // the options after NAME, --grab taken out
    Fotografia& immagine;  // --grab FILE.png: where the picture goes
    bool schermo;          // false on the offscreen platform: nothing may wait for a user
};

struct WindowOpener {
    const char* nome;       // the window's name, as the form is named
    const char* arguments;  // its own options for the usage text, "" for none
    int (*apri)(WindowContext&);
};

// Every window, in name order.
const std::vector<const WindowOpener*>& WindowOpeners();

// Prints the opener's usage line and `why`, and returns 2.
int WindowBadUsage(WindowContext& w, std::string_view why = {});

}  // namespace kaldu::app
