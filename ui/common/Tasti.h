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
// In a dialog that forwards its keys (forwardKeysToShell), every key press
// of any of its controls (made before or after the call, a grid's cell
// editor, a locked box) goes once to the shell's GestioneTastiForm, then to
// the control's own handlers. In such a dialog, and in one that calls
// enterMovesOn, an Enter that none of them discarded moves the focus to the
// next control in tab order (a focused push button is clicked instead, a
// check box or an option button is passed like any control; a text of
// several lines and a grid keep Enter for themselves; a date box does not
// keep it to step between its parts), and an Escape left standing clicks
// the visible button marked by setCloseButton ("Chiudi" of the page shown),
// or rejects the dialog when none is marked. Escape never reaches a box's
// own handlers, so none can refuse it. No button is an Enter default.
//
// Every handler runs inside the guard of ui/common/Protetto.h: an error it
// throws is shown and the key goes no further.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace kaldu::ui {

using KeyHandler = std::function<void(int16_t& KeyAscii)>;

// Adds a handler of the control's own (it also filters pastes).
void addKeyHandler(QWidget* w, KeyHandler handler);
// Sends every key press of the dialog to the shell first, and gives Enter
// and Escape their meaning; call once, anywhere in the constructor.
void forwardKeysToShell(QDialog& form);
// Enter and Escape as above, without the shell.
void enterMovesOn(QDialog& form);
// The button Escape clicks.
void setCloseButton(QAbstractButton* chiudi);
// Each typed character replaced by its upper-case form.
void upperCaseWhileTyping(QLineEdit* box);
// Backspace clears the list's choice (no entry chosen).
void clearChoiceOnBackspace(QComboBox* list);
// The box's text replaced by `normalise(text)` when it loses the focus.
void normaliseOnLeave(QLineEdit* box, std::function<QString(const QString&)> normalise);

}  // namespace kaldu::ui
