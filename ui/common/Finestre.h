// The common layer every window stands on:
// - the modal runner, a replaceable service (platform/Service.h): windows
//   open their dialogs through runModal, never QDialog::exec, so a test
//   scripts each dialog it expects (tests/support/ScriptedDialogs.h) and a
//   dialog that opens unexpectedly fails the test instead of blocking it;
// - the shell's procedures as windows call them (ImpostaForm, Traduci);
// - the busy pointer held for a scope, as one setting (not a stack): the
//   previous value comes back at the end of the scope;
// - widths in letters "Q" of a widget's font.
// Message boxes go through core::Messaggio / platform::showMessageBox, the
// folder and file choices and the beep through platform::Desktop, the time
// through platform::Clock.
#pragma once

#include "platform/Service.h"
#include "platform/UiServices.h"

#include <QString>
#include <functional>
#include <string>

class QDialog;
class QHBoxLayout;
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

// Shows `dialog` modally through the current runner.
int runModal(QDialog& dialog);

// The shell's common set-up of a window that loads (Shell().ImpostaForm).
void impostaForm(QDialog& form);
// The shell's translation of an Italian text.
QString traduci(const std::string& testo);

// The row of "Conferma" (the default button) and "Chiudi", on the right,
// with their object names and the actions of their clicks.
QHBoxLayout* pulsantiConfermaChiudi(QDialog& d, const char* nomeConferma, const char* nomeChiudi,
                                    std::function<void()> conferma, std::function<void()> chiudi);

// Width of `lettere` capital letters "Q" in the widget's font, in pixels.
int larghezzaQ(const QWidget& w, int lettere);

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
