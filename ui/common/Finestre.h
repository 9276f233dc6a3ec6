// The common layer every window stands on:
// - the modal runner, a replaceable service (platform/Service.h): windows
//   open their dialogs through runModal, never QDialog::exec, so a test
//   scripts each dialog it expects (tests/support/ScriptedDialogs.h) and a
//   dialog that opens unexpectedly fails the test instead of blocking it;
// - the shell's procedures as windows call them (ImpostaForm, Traduci);
// - a window kept inside its screen (every dialog opened through runModal)
//   and the scroll area of a page longer than a small screen;
// - the busy pointer held for a scope, as one setting (not a stack): the
//   previous value comes back at the end of the scope;
// - widths in letters "Q" of a widget's font.
// Message boxes go through core::Messaggio / platform::showMessageBox, the
// folder and file choices and the beep through platform::Desktop, the time
// through platform::Clock.
#pragma once

#include "platform/Service.h"
#include "platform/UiServices.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QDialog;
class QHBoxLayout;
class QLayout;
class QScrollArea;
class QWidget;

namespace kaldu::ui {

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and returns its result (QDialog::Accepted,
    // QDialog::Rejected, or what done() was given).
    virtual int run(QDialog& dialog) = 0;
};

// QDialog::exec.
class ExecModalRunner : public ModalRunner {
public:
    int run(QDialog& dialog) override;
};

using ScopedModalRunner = platform::ScopedService<ModalRunner>;

// Shows `dialog` modally through the current runner, kept on its screen
// (sulloSchermo).
int runModal(QDialog& dialog);

// Keeps the window inside its screen's free area when it is shown and
// whenever it grows: no larger than the area, its frame moved inside it.
void sulloSchermo(QWidget& finestra);

// A page of controls in a scroll area that asks for the page's whole size
// and scrolls only where the screen is smaller; `contenuto` becomes the
// page's layout.
QScrollArea* paginaScorrevole(QWidget* parent, QLayout* contenuto);

// The shell's common set-up of a window that loads (Shell().ImpostaForm),
// then the settings' screen font (FontNomeCorrente, FontDimensioneCorrente,
// bold, italic) and colours (ColoreTestoCorrente, ColoreSfondoCorrente)
// where they are set; nothing else.
void impostaForm(QDialog& form);
// A colour number as the settings and the forms give it: 0x00BBGGRR, or a
// system colour 0x800000nn (0x80000012 the button text, 0x8000000F the
// button face); nothing for a system colour this desktop does not have.
std::optional<QColor> coloreVb(int64_t valore);
// The shell's translation of an Italian text.
QString traduci(const std::string& testo);

// The row of "Conferma" and "Chiudi", on the right, with their object names
// and the actions of their clicks. "Chiudi" is the dialog's Escape, Enter
// moves between the controls (ui/common/Tasti.h); neither is a default.
QHBoxLayout* pulsantiConfermaChiudi(QDialog& d, const char* nomeConferma, const char* nomeChiudi,
                                    std::function<void()> conferma, std::function<void()> chiudi);

// Width of `lettere` capital letters "Q" in the widget's font, in pixels.
int larghezzaQ(const QWidget& w, int lettere);
// The width and height a control of a window can take on the widget's
// screen: its free area less a window frame and the margins of a layout.
int larghezzaUtile(const QWidget& w);
int altezzaUtile(const QWidget& w);

// The busy pointer for a scope.
class BusyPointer {
public:
    explicit BusyPointer(int pointer = platform::POINTER_HOURGLASS);
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    int previous_;
};

}  // namespace kaldu::ui

namespace kaldu::platform {
template <> ui::ModalRunner& defaultService<ui::ModalRunner>();
}  // namespace kaldu::platform
