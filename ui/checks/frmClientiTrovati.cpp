#include "ui/checks/frmClientiTrovati.h"

#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/CSearchClient.h"
#include "ui/checks/frmNewClient.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Griglie.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kaldu::ui {

namespace {

// The widths of the list are twips of a grid whose Courier New digit was
// 96 twips wide (its 8-point size); the columns keep their proportions
// to the font the grid has here.
constexpr double kTwipsPerPixel = 15;
constexpr double kTwipsCifra = 96;
// The list's own width, in twips.
constexpr int kLarghezzaLista = 14000;

double scala(const QWidget& w) {
    return w.fontMetrics().horizontalAdvance(QLatin1Char('0')) * kTwipsPerPixel / kTwipsCifra;
}

// The text of a cell: an address holds a line break (CR, LF or CR LF)
// between street and town, kept as a break of the cell. The host's trailing
// blanks are not shown on any line (they would only push the text past the
// column's edge).
QString testoCella(const std::string& s) {
    QStringList righe;
    std::size_t inizio = 0;
    while (true) {
        const std::size_t fine = s.find_first_of("\r\n", inizio);
        righe << QString::fromStdString(core::RTrim(s.substr(inizio, fine - inizio)));
        if (fine == std::string::npos)
            break;
        inizio = fine + (s.compare(fine, 2, "\r\n") == 0 ? 2 : 1);
    }
    while (righe.size() > 1 && righe.back().isEmpty())
        righe.removeLast();
    return righe.join('\n');
}

// The address column wraps its words at the column's edge, where the other
// columns keep one line a cell, so that a long street shows whole; its row
// grows to it. The view gives a cell's width to the size asked only when
// every column wraps, so it is given here.
class CellaACapo : public QStyledItemDelegate {
public:
    explicit CellaACapo(QTableView* vista) : QStyledItemDelegate(vista), vista_(vista) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem cella(option);
        cella.rect =
            QRect(0, 0, std::max(1, vista_->columnWidth(index.column()) - (vista_->showGrid() ? 1 : 0)),
                  std::max(1, vista_->rowHeight(index.row())));
        return QStyledItemDelegate::sizeHint(cella, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::WrapText;
    }

private:
    QTableView* vista_;
};

std::string ragioneSociale(const std::string& azienda) {
    auto aziende = model::Applicazione().Aziende();
    auto a = aziende ? aziende->Item(azienda) : nullptr;
    return a ? a->RagioneSociale : std::string();
}

}  // namespace

frmClientiTrovati::frmClientiTrovati(QWidget* parent) : QDialog(parent) {
    setObjectName("frmClientiTrovati");
    setWindowTitle("Clienti Trovati");
    Label7 = bandaTitolo(*this, "    Clienti Selezionati");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Griglia = new GrigliaSolaLettura(std::vector<ColonnaGriglia>(model::kColonneClienti), this);
    Griglia->setObjectName("Griglia");
    Griglia->setFont(QFont("Courier New", 9));
    Griglia->setWordWrap(false);  // a cell keeps to one line, but for the address
    Griglia->setItemDelegateForColumn(model::kColonnaIndirizzo, new CellaACapo(Griglia));
    Griglia->verticalHeader()->hide();
    Griglia->horizontalHeader()->setMinimumSectionSize(1);  // column 0 is all but hidden
    // The list's own width, on a screen that has room for it; the columns
    // share what the window gives (impostaLarghezze).
    Griglia->setMinimumSize(
        std::min(int(kLarghezzaLista / kTwipsPerPixel * scala(*Griglia)), larghezzaUtile(*Griglia)),
        Griglia->fontMetrics().height() * 18);
    Griglia->installEventFilter(this);
    Griglia->click = [this](int r) { clic(r); };
    Griglia->doppioClick = [this](int r) { doppioClic(r); };

    Command2 = pulsante(this, "Command2", "Visualizza Anagrafico Cliente");
    Command2->setEnabled(false);
    connect(Command2, &QPushButton::clicked, this, protetto([this] { apriScheda(); }));
    Command1 = pulsante(this, "Command1", "Nuovo Cliente");
    connect(Command1, &QPushButton::clicked, this, protetto([this] { nuovoCliente(); }));
    cmdCancel = pulsante(this, "cmdCancel", "Nuova Ricerca");
    connect(cmdCancel, &QPushButton::clicked, this, protetto([this] { nuovaRicerca(); }));

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(Command2);
    pulsanti->addWidget(Command1);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label7);
    layout->addWidget(Label1);
    layout->addWidget(Griglia, 1);
    layout->addLayout(pulsanti);
    forwardKeysToShell(*this);
}

void frmClientiTrovati::carica() {
    ClienteSerial = 0;
    Cliente.clear();
    auto& g = core::G();
    Label1->setText(
        QString::fromStdString(model::TitoloClientiTrovati(g.AziendaSelezionata, g.LineaSelezionata)));
    elenco_ = std::make_unique<model::ElencoClientiTrovati>(ragioneSociale(g.AziendaSelezionata),
                                                            core::Shell().ContaAziende() > 1);
    if (g.RicercaClienteCorrente && g.RicercaClienteCorrente->SearchResult)
        elenco_->carica(*g.RicercaClienteCorrente->SearchResult);
    QStringList intestazioni;
    for (const auto& h : elenco_->intestazioni())
        intestazioni << QString::fromStdString(h);
    Griglia->setHorizontalHeaderLabels(intestazioni);
    RigheGriglia righe;
    righe.reserve(elenco_->righe().size());
    for (const auto& r : elenco_->righe()) {
        righe.emplace_back();
        for (const auto& cella : r)
            righe.back().push_back(testoCella(cella).toStdString());
    }
    Griglia->carica(righe);
    larghezzaIndirizzo_ = -1;
    impostaLarghezze();
    impostaForm(*this);
}

void frmClientiTrovati::impostaLarghezze() {
    if (!elenco_)
        return;
    // The rest goes to the last shown column: the grid's own margin of 350
    // twips is the frame and scroll bar here. On a screen narrower than the
    // list's own width, that column is the one that gives up the room.
    const double k = scala(*Griglia);
    const int larghezza = int((Griglia->width() - 2 * Griglia->frameWidth()) * kTwipsPerPixel / k) + 350 -
                          2 * int(kTwipsPerPixel);
    const auto w = elenco_->larghezze(larghezza);
    // The columns the list has at its own width stay in it on a narrower
    // screen, however little room is left for the one that takes the rest.
    const auto pieni = elenco_->larghezze(std::max(larghezza, kLarghezzaLista));
    // The old grid drew its text from the cell's edge; here a cell has a
    // margin each side, added so that a full column still shows its text.
    const int margine = 2 * Griglia->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Griglia) + 2;
    int totale = 0, ultima = -1;
    for (int c = 0; c < model::kColonneClienti; ++c) {
        int px = int(w[std::size_t(c)] / kTwipsPerPixel * k);
        if (px == 0 && pieni[std::size_t(c)] > 0)
            px = larghezzaQ(*Griglia, 4);
        Griglia->setColumnHidden(c, px == 0);
        if (px > 0) {
            Griglia->setColumnWidth(c, px > margine ? px + margine : px);
            totale += Griglia->columnWidth(c);
            ultima = c;
        }
    }
    // The margins come out of the column that takes the rest, so that the
    // list needs no sideways scrolling; measured on the grid's new width,
    // as its view is resized only after this.
    const int vista = Griglia->width() - 2 * Griglia->frameWidth() -
                      (Griglia->verticalScrollBar()->isVisible() ? Griglia->verticalScrollBar()->width() : 0);
    const int eccesso = totale - vista;
    if (ultima >= 0 && eccesso > 0)
        Griglia->setColumnWidth(ultima,
                                std::max(Griglia->columnWidth(ultima) - eccesso, larghezzaQ(*Griglia, 4)));
    // The address wraps at its column's edge: the rows follow its width.
    if (Griglia->columnWidth(model::kColonnaIndirizzo) != larghezzaIndirizzo_) {
        larghezzaIndirizzo_ = Griglia->columnWidth(model::kColonnaIndirizzo);
        Griglia->resizeRowsToContents();
    }
}

bool frmClientiTrovati::eventFilter(QObject* o, QEvent* e) {
    if (o == Griglia && e->type() == QEvent::Resize)
        impostaLarghezze();
    return QDialog::eventFilter(o, e);
}

bool frmClientiTrovati::leggiRiga(int riga) {
    if (!elenco_)
        return false;
    const auto s = elenco_->leggi(riga, {ClienteSerial, Cliente, ClienteMastro, ClienteCodice});
    if (!s)
        return false;
    ClienteSerial = s->ClienteSerial;
    Cliente = s->Cliente;
    ClienteMastro = s->ClienteMastro;
    ClienteCodice = s->ClienteCodice;
    return true;
}

void frmClientiTrovati::cambiaAzienda(int riga) {
    auto aziende = model::Applicazione().Aziende();
    if (!aziende)
        return;
    auto& g = core::G();
    const auto codice = elenco_->aziendaDaAttivare(riga, g.AziendaSelezionata, *aziende);
    if (!codice)
        return;
    g.AziendaSelezionata = *codice;
    core::Shell().AttivaAziendaSelezionata();
    if (g.ComboAziende) {
        const auto it = g.ComboAziende->find(*codice);
        g.ComboAziendaSelezionata = it == g.ComboAziende->end() ? nullptr : it->second;
    }
}

void frmClientiTrovati::clic(int riga) {
    if (!leggiRiga(riga))
        return;
    cambiaAzienda(riga);
    Command2->setEnabled(true);
}

void frmClientiTrovati::doppioClic(int riga) {
    if (!leggiRiga(riga))
        return;
    cambiaAzienda(riga);
    if (model::NomeDiDitta(ragioneSociale(core::G().AziendaSelezionata), model::kDittaSchedaSuDoppioClic))
        apriScheda();
    else
        accept();
}

void frmClientiTrovati::apriScheda() {
    if (ClienteSerial == 0)
        return;
    leggiRiga(Griglia->currentRow());
    frmNewClient scheda(this);
    scheda.ClienteSerial = ClienteSerial;
    scheda.MODIFICA = true;
    scheda.carica();
    runModal(scheda);
    if (core::G().EsitoSchedaCliente == 0)
        accept();
}

void frmClientiTrovati::nuovoCliente() {
    frmNewClient scheda(this);
    scheda.carica();
    runModal(scheda);
    if (scheda.ClienteSerial == 0)
        return;
    ClienteSerial = scheda.ClienteSerial;
    Cliente = "  " + scheda.Cliente;
    ClienteMastro = scheda.ClienteMastro;
    ClienteCodice = scheda.ClienteCodice;
    accept();
}

void frmClientiTrovati::nuovaRicerca() {
    ClienteSerial = 0;
    Cliente.clear();
    reject();
}

}  // namespace kaldu::ui
