// The shell's wait window with an animated picture: it does no work of its
// own. Whoever shows it (modeless, mostra()) does the work and closes it.
// The picture is "attendere.gif" in the program's own folder (not the data
// folder) when there is one there, else the one compiled into the program;
// an unreadable file leaves the animation empty and the window still opens. lblProg is free for the opener's
// progress text.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QMovie;

namespace kaldu::ui {

class frmAttesa : public QDialog {
public:
    // `cartellaProgramma`: the folder of "attendere.gif"; the executable's
    // folder when empty.
    explicit frmAttesa(QWidget* parent = nullptr, const QString& cartellaProgramma = {});

    // Shows the window modeless, starts the animation and lets the window
    // and its first frame reach the screen before the caller's work starts.
    void mostra();

    QLabel* lblProg() const { return lblProg_; }
    // The animation; invalid when the picture could not be read.
    QMovie* animazione() const { return movie_; }

private:
    QLabel* lblProg_ = nullptr;
    QMovie* movie_ = nullptr;
};

}  // namespace kaldu::ui
