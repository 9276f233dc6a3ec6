// The sales-area groups window.
#include "ui/terminal/frmDefAree.h"

#include "core/Globals.h"
#include "core/Messaggio.h"
#include "platform/MessageBox.h"
#include "printing/CPrintListView.h"
#include "ui/common/Finestre.h"
#include "ui/common/Tasti.h"
#include "ui/terminal/frmNewGruppo.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

namespace kaldu::ui {

namespace {

constexpr int kRuoloChiave = Qt::UserRole;
constexpr const char* kMimeChiave = "application/x-kaldu-chiave-listino";

std::string chiaveDi(const QTreeWidgetItem* item) {
    return item ? item->data(0, kRuoloChiave).toString().toStdString() : std::string();
}

}  // namespace

AlberoChiavi::AlberoChiavi(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QMimeData* AlberoChiavi::datiTrascinati(QTreeWidgetItem* item) const {
    return item ? mimeData({item}) : nullptr;
}

void AlberoChiavi::lascia(const QMimeData& dati, QPoint punto) {
    if (!caduto || !dati.hasFormat(kMimeChiave))
        return;
    const std::string chiave = QString::fromUtf8(dati.data(kMimeChiave)).toStdString();
    const bool altro = dati.property("origine").value<const void*>() != this;
    caduto(chiave, chiaveDi(itemAt(punto)), altro);
}

QStringList AlberoChiavi::mimeTypes() const {
    return {kMimeChiave};
}

QMimeData* AlberoChiavi::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    auto* m = new QMimeData;
    m->setData(kMimeChiave, items.first()->data(0, kRuoloChiave).toString().toUtf8());
    m->setProperty("origine", QVariant::fromValue(static_cast<const void*>(this)));
    return m;
}

void AlberoChiavi::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kMimeChiave))
        e->acceptProposedAction();
}

void AlberoChiavi::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(kMimeChiave))
        e->acceptProposedAction();
}

void AlberoChiavi::dropEvent(QDropEvent* e) {
    // The trees are redrawn from the logic: Qt moves no item itself.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    lascia(*e->mimeData(), e->position().toPoint());
}

namespace {

QColor coloreDi(std::uint32_t colore, const QWidget& w) {
    if (colore == terminal::COLORE_LIBERO)
        return QColor(255, 0, 0);
    if (colore & 0x80000000u)  // a system colour: the button text
        return w.palette().color(QPalette::ButtonText);
    return QColor(int(colore & 0xFF), int((colore >> 8) & 0xFF), int((colore >> 16) & 0xFF));
}

QIcon iconaDi(int immagine, const QWidget& w) {
    switch (immagine) {
    case terminal::IMMAGINE_GRUPPO:
        return w.style()->standardIcon(QStyle::SP_DirIcon);
    case terminal::IMMAGINE_LISTINO:
        return w.style()->standardIcon(QStyle::SP_FileIcon);
    default:
        return w.style()->standardIcon(QStyle::SP_DriveHDIcon);
    }
}

// The widget shows the model: items made anew, the selection kept by key.
void riempi(QTreeWidget& t, const terminal::Albero& a) {
    const std::string selezionata = chiaveDi(t.currentItem());
    t.setUpdatesEnabled(false);
    t.clear();
    std::map<std::string, QTreeWidgetItem*> perChiave;
    for (const auto& n : a.Nodi()) {
        auto* padre = n.padre.empty() ? nullptr : perChiave[n.padre];
        auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(&t);
        item->setText(0, QString::fromStdString(n.testo));
        item->setData(0, kRuoloChiave, QString::fromStdString(n.chiave));
        item->setIcon(0, iconaDi(n.immagine, t));
        item->setForeground(0, coloreDi(n.colore, t));
        perChiave[n.chiave] = item;
    }
    for (const auto& n : a.Nodi())
        perChiave[n.chiave]->setExpanded(n.espanso);
    if (auto it = perChiave.find(selezionata); it != perChiave.end())
        t.setCurrentItem(it->second);
    t.setUpdatesEnabled(true);
}

// The expanded state the user left in the widget, back into the model.
void leggiEspansi(const QTreeWidget& t, terminal::Albero& a) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&t)); *it; ++it)
        if (auto* n = a.Trova(chiaveDi(*it)))
            n->espanso = (*it)->isExpanded();
}

// TV_NEWAC as the tree printer reads it.
printing::NodoAlbero copia(const terminal::Albero& a, const terminal::Nodo& n) {
    // No picture of the node images is drawn for paper: text only.
    printing::NodoAlbero out(n.testo, "", n.espanso);
    for (const auto* f : a.Figli(n.chiave))
        out.figli.push_back(copia(a, *f));
    return out;
}

QPushButton* pulsante(QWidget* parent, const char* nome, const char* testo) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmDefAree::frmDefAree(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDefAree");
    setWindowTitle("Definizione Aree di Vendita");

    auto* titolo = new QLabel("    Definizione Aree Di Vendita", this);
    titolo->setObjectName("Label7");
    QFont ft = titolo->font();
    ft.setBold(true);
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    titolo->setFont(ft);
    auto* label1 = new QLabel(this);  // decoration
    label1->setObjectName("Label1");
    auto* image1 = new QLabel(this);
    image1->setObjectName("Image1");
    auto* shape1 = new QFrame(this);
    shape1->setObjectName("Shape1");
    shape1->setFrameShape(QFrame::HLine);

    auto* label2 = new QLabel("Listini Importati", this);
    label2->setObjectName("Label2");
    auto* label3 = new QLabel("Aree di Vendita per i Terminalini", this);
    label3->setObjectName("Label3");
    auto* ac = new AlberoChiavi(this);
    ac->setObjectName("TV_AC");
    auto* newac = new AlberoChiavi(this);
    newac->setObjectName("TV_NEWAC");
    TV_AC_ = ac;
    TV_NEWAC_ = newac;
    for (auto* t : {TV_AC_, TV_NEWAC_})
        t->setMinimumSize(larghezzaQ(*t, 30), 360);

    // A list dropped on TV_NEWAC joins the group under the pointer; a
    // group's list dropped back on TV_AC leaves its group.
    newac->caduto = [this](const std::string& k, const std::string& bersaglio, bool daAltro) {
        if (daAltro)
            inserisci(k, bersaglio);
        else if (logica.TV_NEWAC.Trova(k) && logica.TV_NEWAC.Trova(k)->listino)
            inserisci(k, bersaglio);  // from one group to another
    };
    ac->caduto = [this](const std::string& k, const std::string&, bool daAltro) {
        if (daAltro)
            togli(k);
    };

    auto* c1 = pulsante(this, "Command1", "Definisci una Nuova Area di Vendita");
    auto* c2 = pulsante(this, "Command2", "Elimina Area di Vendita");
    auto* c3 = pulsante(this, "Command3", "Creazione Automatica Gruppi Aree di Vendita");
    auto* c5 = pulsante(this, "Command5", "Elimina tutte le Aree di Vendita");
    connect(c1, &QPushButton::clicked, this, [this] { nuovoGruppo(); });
    connect(c2, &QPushButton::clicked, this, [this] { eliminaGruppo(); });
    connect(c3, &QPushButton::clicked, this, [this] { creazioneAutomatica(); });
    connect(c5, &QPushButton::clicked, this, [this] { eliminaTutti(); });

    auto* barra = new QFrame(this);
    barra->setObjectName("Picture2");
    barra->setFrameShape(QFrame::StyledPanel);
    auto* shape3 = new QFrame(barra);
    shape3->setObjectName("Shape3");
    shape3->setFrameShape(QFrame::VLine);
    auto* c4 = pulsante(barra, "Command4", "Stampa");
    auto* chiudi = pulsante(barra, "cmdCancel", "Chiudi");
    auto* ok = pulsante(barra, "cmdOK", "Conferma");
    connect(c4, &QPushButton::clicked, this, [this] { stampa(); });
    connect(chiudi, &QPushButton::clicked, this, [this] { reject(); });
    connect(ok, &QPushButton::clicked, this, [this] { conferma(); });
    auto* righeBarra = new QHBoxLayout(barra);
    righeBarra->addWidget(c4);
    righeBarra->addWidget(shape3);
    righeBarra->addStretch();
    righeBarra->addWidget(chiudi);
    righeBarra->addWidget(ok);

    auto* griglia = new QGridLayout;
    griglia->addWidget(label2, 0, 0);
    griglia->addWidget(label3, 0, 1);
    griglia->addWidget(TV_AC_, 1, 0);
    griglia->addWidget(TV_NEWAC_, 1, 1);
    auto* comandi = new QHBoxLayout;
    for (auto* b : {c1, c2, c3, c5})
        comandi->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    auto* testa = new QHBoxLayout;
    testa->addWidget(image1);
    testa->addWidget(titolo, 1);
    testa->addWidget(label1);
    layout->addLayout(testa);
    layout->addWidget(shape1);
    layout->addLayout(griglia, 1);
    layout->addLayout(comandi);
    layout->addWidget(barra);

    // Enter with a list and a group selected puts the list in; Delete takes
    // the selected list out of its group; Escape is Chiudi.
    enterMovesOn(*this);
    setCloseButton(chiudi);
    for (auto* t : {TV_AC_, TV_NEWAC_})
        addKeyHandler(t, [this](int16_t& k) {
            if (k == 13) {
                invio();
                k = 0;
            }
        });
    TV_NEWAC_->installEventFilter(this);
}

bool frmDefAree::eventFilter(QObject* o, QEvent* e) {
    if (o == TV_NEWAC_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        togli(chiaveDi(TV_NEWAC_->currentItem()));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmDefAree::mostra() {
    impostaForm(*this);
    PreparaForm();
    runModal(*this);
}

void frmDefAree::PreparaForm() {
    const terminal::Esito e = logica.PreparaForm();
    ridisegna();
    if (!e.ok)
        core::Messaggio("Non tutti i dati sono stati letti:\n" + e.errori.front(),
                        platform::MB_ICONEXCLAMATION);
}

void frmDefAree::ridisegna() {
    riempi(*TV_AC_, logica.TV_AC);
    riempi(*TV_NEWAC_, logica.TV_NEWAC);
}

void frmDefAree::inserisci(const std::string& listino, const std::string& gruppo) {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    if (logica.InserisciInGruppo(listino, gruppo))
        ridisegna();
}

void frmDefAree::togli(const std::string& nodo) {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    if (logica.TogliDaGruppo(nodo))
        ridisegna();
}

void frmDefAree::invio() {
    inserisci(chiaveDi(TV_AC_->currentItem()), chiaveDi(TV_NEWAC_->currentItem()));
}

void frmDefAree::conferma() {
    if (logica.Conferma())
        accept();
}

void frmDefAree::nuovoGruppo() {
    frmNewGruppo d(this);
    d.mostra();
    if (core::G().OperazioneAnnullata)
        return;
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    if (logica.NuovoGruppo(d.NomeGruppo) == terminal::DefinizioneAree::NuovoGruppoEsito::Aggiunto)
        ridisegna();
}

void frmDefAree::eliminaGruppo() {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    logica.EliminaGruppo(chiaveDi(TV_NEWAC_->currentItem()));
    ridisegna();
}

void frmDefAree::creazioneAutomatica() {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    const terminal::Esito e = logica.CreazioneAutomatica();
    ridisegna();
    if (!e.ok)
        core::Messaggio("Aree di Vendita non create:\n" + e.errori.front(), platform::MB_ICONSTOP);
}

void frmDefAree::eliminaTutti() {
    leggiEspansi(*TV_NEWAC_, logica.TV_NEWAC);
    logica.EliminaTutti([this](bool congela) {
        TV_NEWAC_->setUpdatesEnabled(!congela);
        TV_AC_->setUpdatesEnabled(!congela);
        if (!congela)
            ridisegna();
    });
}

void frmDefAree::stampa() {
    printing::CPrintTreeView oSTV;
    printing::AlberoValori albero;
    printing::ElencoImmagini immagini;
    oSTV.Control = &albero;
    oSTV.ImageList = &immagini;
    oSTV.Page.BottomMargin = oSTV.Page.TopMargin = oSTV.Page.LeftMargin = oSTV.Page.RightMargin = 2;
    oSTV.Page.Footer.Text = "Pag. <pag>";
    oSTV.Page.Footer.Font.name = "Arial";
    oSTV.Page.Footer.Font.size = 8;
    oSTV.Page.Footer.Alignment = printing::ALLINEA_CENTRO;
    oSTV.Title.Font.bold = true;
    oSTV.Title.Alignment = printing::ALLINEA_CENTRO;
    oSTV.Title.Font.italic = true;
    oSTV.Title.Font.name = "Times New Roman";
    oSTV.Title.Font.size = 14;
    oSTV.Title.Text = "Definizione Aree di Vendita";
    {
        BusyPointer clessidra;
        logica.TV_NEWAC.EspandiTutti(true);
        ridisegna();
    }
    oSTV.PrintOnlyExpandedNodes = true;
    oSTV.Page.Orientation = platform::ORIENTATION_PORTRAIT;
    for (const auto& n : logica.TV_NEWAC.Nodi())
        if (n.padre.empty())
            albero.radici.push_back(copia(logica.TV_NEWAC, n));
    try {
        oSTV.Stampa(false);
    } catch (const std::exception& e) {
        core::Messaggio(std::string("Stampa non eseguita: ") + e.what(), platform::MB_ICONSTOP);
    }
    logica.TV_NEWAC.EspandiTutti(false);
    ridisegna();
}

}  // namespace kaldu::ui
