// The keyed tree and its drag and drop.
#include "ui/common/AlberoChiavi.h"

#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"

#include <QDropEvent>
#include <QMimeData>
#include <optional>

namespace kaldu::ui {

namespace {

// What a drag carries: the source tree (a tree of this program) and the key.
constexpr const char* kTipoNodo = "application/x-kaldu-nodo";
constexpr int kRuoloChiave = Qt::UserRole + 1;

// Insertions and lookups in perChiave_ both pass through here, so "Ab" and "aB" reach the same
// item; the item's own data keeps the key as written.
QString chiaveHash(const std::string& chiave) {
    return QString::fromStdString(chiave).toUpper();
}

}  // namespace

AlberoChiavi::AlberoChiavi(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // `cliccato` is read at each click, so the window may set it after construction or leave it
    // empty.
    connect(this, &QTreeWidget::itemClicked, this, protetto([this](QTreeWidgetItem* item) {
                if (cliccato)
                    cliccato(chiave(item));
            }));
}

void AlberoChiavi::carica(const model::NodiAlbero& nodi) {
    RidisegnoSospeso sospeso(this);
    clear();
    // clear() deletes the items, so the pointers kept here must go with them.
    perChiave_.clear();
    // The items are built off the tree and handed to it in one call, so the
    // view takes them in once rather than once per node; each picture is
    // made once.
    QList<QTreeWidgetItem*> cima;
    QHash<QString, QIcon> immagini;
    // Remembers the last colour converted, so a run of nodes with one colour converts it once.
    // coloreNoto is needed because 0 is itself a valid colour (black) and would otherwise pass for
    // already converted on the first node.
    int64_t ultimoColore = 0;
    std::optional<QColor> colore;
    bool coloreNoto = false;
    for (const auto& n : nodi) {
        // A parent is found only if it came earlier in the collection; a node whose parent key is
        // not yet known goes to the top level.
        QTreeWidgetItem* padre = n->Parent.empty() ? nullptr : nodo(n->Parent);
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(n->Text));
        item->setData(0, kRuoloChiave, QString::fromStdString(n->Key));
        if (!n->Image.empty()) {
            const QString chiaveImmagine = QString::fromStdString(n->Image);
            auto it = immagini.find(chiaveImmagine);
            if (it == immagini.end())
                it = immagini.insert(chiaveImmagine, immagine(n->Image));
            item->setIcon(0, *it);
        }
        if (!coloreNoto || n->ForeColor != ultimoColore) {
            colore = coloreVb(n->ForeColor);
            ultimoColore = n->ForeColor;
            coloreNoto = true;
        }
        // A number coloreVb cannot map leaves the item in the tree's default colour.
        if (colore)
            item->setForeground(0, *colore);
        if (padre)
            padre->addChild(item);
        else
            cima.append(item);
        // With a repeated key the later item replaces the earlier one here, and nodes that follow
        // attach to it.
        perChiave_.insert(chiaveHash(n->Key), item);
    }
    addTopLevelItems(cima);
    // Expanded once every child is in: an item without children cannot open.
    for (const auto& n : nodi)
        if (n->Expanded)
            nodo(n->Key)->setExpanded(true);
}

QTreeWidgetItem* AlberoChiavi::nodo(const std::string& chiave) const {
    return perChiave_.value(chiaveHash(chiave), nullptr);
}

std::string AlberoChiavi::chiave(const QTreeWidgetItem* item) const {
    return item ? item->data(0, kRuoloChiave).toString().toStdString() : std::string();
}

std::string AlberoChiavi::chiaveSelezionata() const {
    const auto scelti = selectedItems();
    return scelti.isEmpty() ? std::string() : chiave(scelti.first());
}

// An unknown key leaves the current selection as it is.
void AlberoChiavi::seleziona(const std::string& chiave) {
    if (auto* item = nodo(chiave))
        setCurrentItem(item);
}

// The resource names are in lower case: "Linea" gives ":/immagini/albero/linea.png".
QIcon AlberoChiavi::immagine(const std::string& chiaveImmagine) {
    return QIcon(":/immagini/albero/" + QString::fromStdString(chiaveImmagine).toLower() + ".png");
}

// The data is the tree's address in decimal, a newline, then the key; rilascia splits it the same
// way.
QMimeData* AlberoChiavi::datiTrascinamento(const std::string& chiave) const {
    auto* dati = new QMimeData;
    const QString testo =
        QString::number(reinterpret_cast<quintptr>(this)) + "\n" + QString::fromStdString(chiave);
    dati->setData(kTipoNodo, testo.toUtf8());
    return dati;
}

bool AlberoChiavi::rilascia(const QMimeData* dati, const std::string& destinazione) {
    if (!dati || !dati->hasFormat(kTipoNodo))
        return false;
    const QStringList parti = QString::fromUtf8(dati->data(kTipoNodo)).split('\n');
    // A key that itself holds a newline gives more than two parts and is refused.
    if (parti.size() != 2)
        return false;
    // Only a tree of this window hands its nodes over.
    AlberoChiavi* sorgente = nullptr;
    // The address is only compared as text with the trees found now, never turned back into a
    // pointer, so one that matches none of them is refused.
    for (auto* t : window()->findChildren<AlberoChiavi*>())
        if (QString::number(reinterpret_cast<quintptr>(t)) == parti[0])
            sorgente = t;
    if (!sorgente || !rilasciato)
        return false;
    rilasciato(*sorgente, parti[1].toStdString(), destinazione);
    return true;
}

// A null result makes the view start no drag; of several items only the first is carried.
QMimeData* AlberoChiavi::mimeData(const QList<QTreeWidgetItem*>& items) const {
    return items.isEmpty() ? nullptr : datiTrascinamento(chiave(items.first()));
}

QStringList AlberoChiavi::mimeTypes() const {
    return {kTipoNodo};
}

void AlberoChiavi::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kTipoNodo))
        e->acceptProposedAction();
    else
        e->ignore();
}

// Accepts every position, the empty area included, where dropEvent passes "" as destination.
void AlberoChiavi::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(kTipoNodo))
        e->acceptProposedAction();
    else
        e->ignore();
}

void AlberoChiavi::dropEvent(QDropEvent* e) {
    // The key is taken before the handler runs, since refilling the tree deletes the item under
    // the pointer.
    const std::string destinazione = chiave(itemAt(e->position().toPoint()));
    // The window moves the node in its collection and fills the trees again:
    // the view moves nothing itself.
    eseguiProtetto([&] {
        // After a move action the source view would remove the dragged item itself; reporting a
        // copy leaves the trees to the handler.
        if (rilascia(e->mimeData(), destinazione))
            e->setDropAction(Qt::CopyAction);
    });
    e->accept();
}

// The earlier state is saved rather than assumed on, so an inner scope that ends does not restart
// the drawing an outer one still holds back. The widget must outlive this object.
RidisegnoSospeso::RidisegnoSospeso(QWidget* w) : w_(w), prima_(w->updatesEnabled()) {
    w_->setUpdatesEnabled(false);
}

RidisegnoSospeso::~RidisegnoSospeso() {
    w_->setUpdatesEnabled(prima_);
}

}  // namespace kaldu::ui
