// Key handling of the windows, as the system's key handlers see it: a
// handler receives the character code of each typed key (letters, digits,
// signs, Backspace 8, Enter 13, Escape 27; not Tab, arrows or function
// keys) and may change it or set it to 0 to discard the key. A changed key
// is typed in its place.
//
// A paste into a box with handlers of its own goes through them character
// by character: when any would be discarded the whole paste is refused
// (the handler gives the beep it gives for the key), otherwise the changed text is pasted. Such boxes take no
// drops and no middle-button paste, and have no context menu, so that no
// text reaches them past their handlers.
//
// Every key press of a window goes first to the shell's GestioneTastiForm
// (forwardKeysToShell), then to the control's own handlers.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace kaldu::ui {

using KeyHandler = std::function<void(int16_t& KeyAscii)>;

// Adds a handler of the control's own (it also filters pastes).
void addKeyHandler(QWidget* w, KeyHandler handler);
// Sends every key press of the window's controls to the shell first; call
// once the controls exist.
void forwardKeysToShell(QDialog& form);
// Each typed character replaced by its upper-case form.
void upperCaseWhileTyping(QLineEdit* box);
// Backspace clears the list's choice (no entry chosen).
void clearChoiceOnBackspace(QComboBox* list);
// The box's text replaced by `normalise(text)` when it loses the focus.
void normaliseOnLeave(QLineEdit* box, std::function<QString(const QString&)> normalise);

}  // namespace kaldu::ui
