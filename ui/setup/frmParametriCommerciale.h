// The shell's back-office parameters dialog: the user code, the sender
// e-mail address and the host company code, which may be the code of a
// test company (a two-character prefix before a three-character code).
// AggiornaConfigurazione shows it modally and hands back
// "user|email|prefixcode", or "ANNULLA|" when it is closed with "Chiudi".
// Values that could not be stored whole (a line break, a "|", a prefix or
// code of the wrong length) are refused with a message and the dialog
// stays open.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace kaldu::ui {

class frmParametriCommerciale : public QDialog {
public:
    frmParametriCommerciale(const std::string& parCodiceWorkstation,
                            const std::string& parEmailMittenteBrondavisse,
                            const std::string& parCodiceDittaVorsep, const std::string& parPrefissoTestDitta,
                            QWidget* parent = nullptr);

    static std::string AggiornaConfigurazione(const std::string& parCodiceWorkstation,
                                              const std::string& parEmailMittenteBrondavisse,
                                              const std::string& parCodiceDittaVorsep,
                                              const std::string& parPrefissoTestDitta,
                                              QWidget* parent = nullptr);

    // What the dialog hands back; "ANNULLA|" until it is confirmed.
    std::string risposta = "ANNULLA|";

private:
    void conferma();

    QLineEdit* utente_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* prefisso_ = nullptr;
    QLineEdit* ditta_ = nullptr;
};

}  // namespace kaldu::ui
