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

#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <string>

class QMimeData;

namespace kaldu::ui {

// A tree of keyed items (the key in Qt::UserRole) whose items can be
// dragged onto the other tree of the window: a drop hands the dragged key
// and the key of the item under the pointer to `caduto`, and moves no item
// itself.
class AlberoChiavi : public QTreeWidget {
public:
    std::function<void(const std::string& trascinato, const std::string& bersaglio, bool daAltroAlbero)>
        caduto;

    explicit AlberoChiavi(QWidget* parent);
    // What a drag of `item` carries; the caller owns it.
    QMimeData* datiTrascinati(QTreeWidgetItem* item) const;
    // A drop of `dati` at `punto` of the viewport.
    void lascia(const QMimeData& dati, QPoint punto);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class frmDefAree : public QDialog {
public:
    explicit frmDefAree(QWidget* parent = nullptr);

    // Loads the trees and shows the window modally (through runModal).
    void mostra();
    // Fills both trees again from the data root.
    void PreparaForm();

    terminal::DefinizioneAree logica;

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
    void stampa();
    void invio();

    QTreeWidget* TV_AC_ = nullptr;
    QTreeWidget* TV_NEWAC_ = nullptr;
};

}  // namespace kaldu::ui
