/*
 * Keeps a checkable tree list and a hash from key to item in step: aggiungi, rimuovi and svuota
 * change both, so a lookup by key needs no scan. The tree owns the items and the hash only points
 * to them. Whatever depends on order (keys, positions, printing) walks the tree, because the hash
 * has none. Columns are set before items are added, since setting them empties the list and each
 * new item takes its alignments from them.
 */
#include "ui/common/ListaSpuntabile.h"

#include "platform/Error.h"
#include "ui/common/Finestre.h"

#include <QHeaderView>

namespace kaldu::ui {

namespace {

// The key is stored in column 0 under a role of its own, so chiavi() can read it back from an item
// without it being displayed.
constexpr int kRuoloChiave = Qt::UserRole + 1;

Qt::Alignment allineamentoQt(int16_t a) {
    switch (a) {
    case printing::ALLINEA_DESTRA:
        return Qt::AlignRight | Qt::AlignVCenter;
    case printing::ALLINEA_CENTRO:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

ListaSpuntabile::ListaSpuntabile(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A stretched last column would ignore the width given to it, and perStampa would report the
    // stretched one.
    header()->setStretchLastSection(false);
}

void ListaSpuntabile::impostaColonne(const std::vector<Colonna>& colonne) {
    svuota();
    setColumnCount(int(colonne.size()));
    QStringList titoli;
    allineamenti_.clear();
    for (const auto& c : colonne) {
        titoli << c.titolo;
        allineamenti_.push_back(c.allineamento);
    }
    setHeaderLabels(titoli);
    for (int i = 0; i < int(colonne.size()); ++i) {
        setColumnWidth(i, larghezzaQ(*this, colonne[std::size_t(i)].larghezzaQ));
        headerItem()->setTextAlignment(i, allineamentoQt(colonne[std::size_t(i)].allineamento));
    }
}

QTreeWidgetItem* ListaSpuntabile::aggiungi(const QString& chiave, const QStringList& testi, bool spuntato) {
    // Checked before the item is created, so a refused key leaves both the tree and the hash
    // unchanged.
    if (perChiave_.contains(chiave))
        throw Error(errnum::KeyAlreadyAssociated, "Key is not unique in collection: " + chiave.toStdString());
    // Constructing the item with the list as parent appends it and makes the tree its owner.
    auto* item = new QTreeWidgetItem(this, testi);
    item->setData(0, kRuoloChiave, chiave);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, spuntato ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < columnCount() && std::size_t(i) < allineamenti_.size(); ++i)
        item->setTextAlignment(i, allineamentoQt(allineamenti_[std::size_t(i)]));
    perChiave_.insert(chiave, item);
    return item;
}

QTreeWidgetItem* ListaSpuntabile::elemento(const QString& chiave) const {
    return perChiave_.value(chiave, nullptr);
}

void ListaSpuntabile::rimuovi(const QString& chiave) {
    // take() removes the entry and returns its pointer, null for an unknown key, which delete
    // ignores. Deleting the item also detaches it from the tree; pointers obtained earlier from
    // elemento() are then invalid.
    delete perChiave_.take(chiave);
}

void ListaSpuntabile::svuota() {
    // clear() deletes the items, so entries left in the hash would point to freed memory.
    perChiave_.clear();
    clear();
}

bool ListaSpuntabile::spuntato(const QString& chiave) const {
    const auto* item = elemento(chiave);
    // An unknown key reads as not ticked.
    return item && item->checkState(0) == Qt::Checked;
}

void ListaSpuntabile::spunta(const QString& chiave, bool spuntato) {
    if (auto* item = elemento(chiave))
        item->setCheckState(0, spuntato ? Qt::Checked : Qt::Unchecked);
}

QStringList ListaSpuntabile::chiavi() const {
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out << topLevelItem(i)->data(0, kRuoloChiave).toString();
    return out;
}

QStringList ListaSpuntabile::chiaviSpuntate() const {
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            out << topLevelItem(i)->data(0, kRuoloChiave).toString();
    return out;
}

// With the first and third items ticked this gives {0, 2}, which also index chiavi() and the
// ListItems of perStampa.
std::vector<std::size_t> ListaSpuntabile::posizioniSpuntate() const {
    std::vector<std::size_t> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->checkState(0) == Qt::Checked)
            out.push_back(std::size_t(i));
    return out;
}

printing::ElencoDaStampare ListaSpuntabile::perStampa(double twipsPerPixel) const {
    printing::ElencoDaStampare elenco;
    for (int c = 0; c < columnCount(); ++c) {
        const int16_t a = std::size_t(c) < allineamenti_.size() ? allineamenti_[std::size_t(c)] : 0;
        // A hidden column stays in the list with width 0, so headers and cells keep matching. At
        // 15 twips per pixel, a column 100 pixels wide gives 1500.
        elenco.ColumnHeaders.push_back({c + 1, headerItem()->text(c).toStdString(),
                                        isColumnHidden(c) ? 0.0 : columnWidth(c) * twipsPerPixel, a});
    }
    const int altezza = fontMetrics().height();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const auto* item = topLevelItem(i);
        printing::ElementoElenco e;
        e.Text = item->text(0).toStdString();
        e.Height = altezza * twipsPerPixel;
        // Column 0 is already in Text, so SubItems starts at column 1: its index 0 holds column 1.
        for (int c = 1; c < columnCount(); ++c)
            e.SubItems.push_back(item->text(c).toStdString());
        elenco.ListItems.push_back(std::move(e));
    }
    return elenco;
}

}  // namespace kaldu::ui
