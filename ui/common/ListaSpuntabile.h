// A list with a check box on each item (the list view with check boxes of
// the old windows): items found by a key unique in the list, kept in the
// order added, columns sized in letters "Q" of the list's font. It hands its
// columns and items to the page printers as a printing::ElencoDaStampare.
#pragma once

#include "printing/Pagina.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <vector>

namespace kaldu::ui {

class ListaSpuntabile : public QTreeWidget {
public:
    struct Colonna {
        QString titolo;
        int larghezzaQ = 10;  // in letters "Q"
        int16_t allineamento = printing::ALLINEA_SINISTRA;
    };

    explicit ListaSpuntabile(QWidget* parent = nullptr);

    // Replaces the columns; the items go.
    void impostaColonne(const std::vector<Colonna>& colonne);
    // Adds an item at the end; a key already in the list is error 457.
    QTreeWidgetItem* aggiungi(const QString& chiave, const QStringList& testi, bool spuntato = true);
    QTreeWidgetItem* elemento(const QString& chiave) const;  // nullptr when absent
    void rimuovi(const QString& chiave);
    void svuota();

    bool spuntato(const QString& chiave) const;
    void spunta(const QString& chiave, bool spuntato);
    // Keys in list order: all, or those ticked.
    QStringList chiavi() const;
    QStringList chiaviSpuntate() const;
    // 0-based positions of the ticked items.
    std::vector<std::size_t> posizioniSpuntate() const;

    // Columns (widths in twips, screen pixels times `twipsPerPixel`) and
    // items (height of the list's rows) for the page printers.
    printing::ElencoDaStampare perStampa(double twipsPerPixel) const;

private:
    QHash<QString, QTreeWidgetItem*> perChiave_;
    std::vector<int16_t> allineamenti_;
};

}  // namespace kaldu::ui
