// Small controls of the forms:
// - an option array `Name(i)`: radio buttons in one group of which none
//   may be chosen (as the forms' option arrays start with none set);
// - a hook on a check box that runs only when the mouse releases it, not
//   when the window sets its value;
// - the title band `Label7`: the form's title shown on the form itself,
//   with its leading blanks;
// - the caption followed by SuffissoTitolo;
// - a named push button that Enter does not press;
// - a locked box: it looks locked and Tab passes it by.
#pragma once

#include <QButtonGroup>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kaldu::ui {

class GruppoOpzioni {
public:
    // One button per text, named `nome(i)` with i from `primo`.
    GruppoOpzioni(QWidget* parent, const QString& nome, const std::vector<QString>& testi, int primo = 0);

    // The index of the chosen button, -1 when none is.
    int scelta() const;
    // Chooses the button of the index; any other index clears the choice.
    void scegli(int indice);
    QRadioButton* pulsante(int indice) const;
    const std::vector<QRadioButton*>& pulsanti() const { return pulsanti_; }
    // Called with the index when the user chooses a button.
    std::function<void(int indice)> cambiata;

private:
    QButtonGroup gruppo_;
    std::vector<QRadioButton*> pulsanti_;
    int primo_;
};

// `azione` after the check box changed under a mouse release.
void suRilascioMouse(QCheckBox* casella, std::function<void()> azione);

// The title band: a label `Label7` across the top of the form showing
// `testo` as it stands (leading blanks kept, no markup).
QLabel* bandaTitolo(QDialog& form, const QString& testo);

// The window's caption followed by SuffissoTitolo.
void titoloConSuffisso(QWidget& form, const QString& titolo);

// A push button named `nome`, never the default (Enter moves between the
// controls, ui/common/Tasti.h).
QPushButton* pulsante(QWidget* parent, const char* nome, const QString& testo);

// Locks or unlocks a box: a locked one takes no typing, has the window's
// background instead of the white of an editable box, and is passed by Tab
// and by the first focus of the window (a click still selects its text).
void bloccaCasella(QLineEdit* box, bool bloccata);

}  // namespace kaldu::ui
