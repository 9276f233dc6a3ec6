// The sales-area groups window: on the left TV_AC, the imported price
// lists; on the right TV_NEWAC, the groups with their lists. A list goes
// into a group by dragging it onto the group (or by selecting both and
// pressing Enter), and leaves it by being dragged back or with Delete. The
// rules live in terminal::DefinizioneAree; the window shows its two trees
// after each step and keeps the selection and the expanded groups.
//
// Conferma stores the groups and closes; when nothing could be stored the
// reason is shown and the window stays open, so the work is not lost.
#pragma once

#include "terminal/DefinizioneAree.h"
#include "ui/common/AlberoChiavi.h"

#include <QDialog>
#include <string>

namespace kaldu::ui {

class frmDefAree : public QDialog {
public:
    explicit frmDefAree(QWidget* parent = nullptr);

    // Loads the trees and shows the window modally (through runModal).
    void mostra();
    // Fills both trees again from the data root.
    void PreparaForm();

    terminal::DefinizioneAree logica;

    // Command4: the groups tree, every node open, on the printer without a
    // dialog; afterwards every group is closed. False when nothing was
    // printed (the reason shown, and in `motivo`).
    bool stampa(std::string* motivo = nullptr);

    // For other windows: the number of groups in TV_NEWAC, and the print of
    // the groups tree (Command4's).
    int CntGruppo() const { return logica.CntGruppo(); }
    bool printGruppo() { return stampa(); }

    // The trees, redrawn from `logica`.
    void ridisegna();

    // The handlers, also reached by the trees' drops and keys.
    void inserisci(const std::string& listino, const std::string& gruppo);
    void togli(const std::string& nodo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void conferma();
    void nuovoGruppo();
    void eliminaGruppo();
    void creazioneAutomatica();
    void eliminaTutti();
    void invio();

    AlberoChiavi* TV_AC_ = nullptr;
    AlberoChiavi* TV_NEWAC_ = nullptr;
};

}  // namespace kaldu::ui
