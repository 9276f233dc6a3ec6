// A keyed tree: the tree control of the windows, filled from a plain
// collection of nodes (model/NodiAlbero.h) that the window's logic object
// keeps. Nodes are found by key (a hash kept beside the items), keep the
// order of the collection, show the picture of their image key (the tree
// images of the resources: "azienda", "linea", "listino", "gruppo") and
// their fore colour number.
//
// A node dragged from one tree (this one or another AlberoChiavi) and
// dropped on a node hands `rilasciato` the source tree, the dragged key and
// the key of the node under the drop ("" on the empty area); the window
// changes its collection and fills the trees again. Nothing moves by
// itself. The clicks come back as keys too.
//
// RidisegnoSospeso freezes the drawing of a control for a scope, while a
// tree of many nodes is filled.
#pragma once

#include "model/NodiAlbero.h"

#include <QHash>
#include <QTreeWidget>
#include <functional>
#include <string>

namespace kaldu::ui {

class AlberoChiavi : public QTreeWidget {
public:
    explicit AlberoChiavi(QWidget* parent = nullptr);

    // Every node of `nodi`, in its order, under its parent.
    void carica(const model::NodiAlbero& nodi);
    QTreeWidgetItem* nodo(const std::string& chiave) const;
    std::string chiave(const QTreeWidgetItem* item) const;
    // The key of the selected node, "" when none is.
    std::string chiaveSelezionata() const;
    void seleziona(const std::string& chiave);

    std::function<void(AlberoChiavi& sorgente, const std::string& chiave, const std::string& destinazione)>
        rilasciato;
    std::function<void(const std::string& chiave)> cliccato;

    // The picture of an image key.
    static QIcon immagine(const std::string& chiaveImmagine);
    // The drag's data of a node, and what a drop of such data does; the
    // drag and drop of the mouse go through these two.
    QMimeData* datiTrascinamento(const std::string& chiave) const;
    bool rilascia(const QMimeData* dati, const std::string& destinazione);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QHash<QString, QTreeWidgetItem*> perChiave_;  // keys in upper case: they compare without regard to case
};

class RidisegnoSospeso {
public:
    explicit RidisegnoSospeso(QWidget* w);
    ~RidisegnoSospeso();
    RidisegnoSospeso(const RidisegnoSospeso&) = delete;
    RidisegnoSospeso& operator=(const RidisegnoSospeso&) = delete;

private:
    QWidget* w_;
    bool prima_;
};

}  // namespace kaldu::ui
