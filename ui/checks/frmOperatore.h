// The operator dialog: the code and name of a new operator (newOperatore)
// or the name of an existing one (updateOperatore, code box disabled), as
// the text "code|name"; "" when cancelled. The rules are in
// model::SchedaOperatore.
#pragma once

#include "model/SchedaOperatore.h"

#include <QDialog>
#include <string>

class QLineEdit;

namespace kaldu::ui {

class frmOperatore : public QDialog {
public:
    explicit frmOperatore(QWidget* parent = nullptr);

    std::string newOperatore(const std::string& params);
    std::string updateOperatore(const std::string& params);

    model::SchedaOperatore scheda;

private:
    std::string apri(const std::string& params, bool modifica);
    void conferma();
    void chiudi();

    QLineEdit* codice_ = nullptr;
    QLineEdit* nominativo_ = nullptr;
};

}  // namespace kaldu::ui
