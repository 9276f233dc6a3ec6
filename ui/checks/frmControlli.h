// The window of the consistency checks of imported data: seven options, one
// check each (hostfiles/ControlliDati.h), "Conferma" running the chosen one
// and "Chiudi". The window stays open between checks; whenever it closes,
// by any means, the work table TMP_AC is dropped.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kaldu::ui {

class GruppoOpzioni;

class frmControlli : public QDialog {
public:
    explicit frmControlli(QWidget* parent = nullptr);
    ~frmControlli() override;

    // The seven checks, as the options run them.
    void ControlloAreeDiVendita() { esegui(0); }
    void ControlloPrezziMancanti() { esegui(1); }
    void ControlloArticoloCollezione() { esegui(2); }
    void ControlloArticoliMancanti() { esegui(3); }
    void ControlloRigheMancanti() { esegui(4); }
    void ControlloListiniMancanti() { esegui(5); }
    void ControlloArticoliNonAssociatiAListini() { esegui(6); }

    void done(int r) override;

    QLabel* Label7 = nullptr;
    std::array<QRadioButton*, 7> OptControlli{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    std::unique_ptr<GruppoOpzioni> opzioni_;
    void esegui(int indice);
    void conferma();
};

}  // namespace kaldu::ui
