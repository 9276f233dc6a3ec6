// The page-footer window.
#include "ui/printing/frmPiePagina.h"

#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// Edits the footer texts, with one page per tab and one box per language on each page. The boxes
// of all pages exist from the start and mostraPagina() only switches which page is visible, so
// text typed on one survives a look at another. The current page is kept in `scheda` alone: a
// click on a tab label passes through eventFilter() and scegliScheda() to it, and the controls
// then follow scheda.pagina(). carica() must run before the window is shown; the texts return to
// `scheda` only on confirmation.
constexpr std::array<const char*, printing::PiePagina::kPagine> kSchede = {"Standard", "PELLETTERIA",
                                                                           "CALZATURE"};
constexpr std::array<const char*, printing::PiePagina::kLingue> kLingue = {"Italiano", "Inglese", "Tedesco",
                                                                           "Francese", "Spagnolo"};
// The band behind the tab captions, on which both the white captions and
// the shown tab's dark one read.
constexpr QRgb kSfondoSchede = 0xA8A8C8;

}  // namespace

frmPiePagina::frmPiePagina(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPiePagina");
    setWindowTitle("Piè di Pagina");
    auto* testata = new QHBoxLayout;
    auto* immagine = new QLabel(this);
    immagine->setObjectName("Image1");
    immagine->setPixmap(QPixmap(":/immagini/logo.png").scaledToHeight(40, Qt::SmoothTransformation));
    testata->addWidget(immagine);
    testata->addWidget(bandaTitolo(*this, "    Piè di Pagina"), 1);

    // The tabs lie in a row, each starting where the previous one ends.
    auto* schede = new QWidget(this);
    schede->setObjectName("fraSchede");
    // A child widget does not paint its palette's background by itself; without this the white
    // captions would lie on the dialog's own colour.
    schede->setAutoFillBackground(true);
    QPalette sfondo = schede->palette();
    sfondo.setColor(QPalette::Window, QColor(kSfondoSchede));
    schede->setPalette(sfondo);
    auto* rigaSchede = new QHBoxLayout(schede);
    rigaSchede->setContentsMargins(0, 0, 0, 0);
    rigaSchede->setSpacing(0);
    for (std::size_t k = 0; k < lblTab.size(); ++k) {
        lblTab[k] = new QLabel(kSchede[k], schede);
        lblTab[k]->setObjectName(QString("lblTab(%1)").arg(k));
        lblTab[k]->setContentsMargins(12, 4, 12, 4);
        QFont f = lblTab[k]->font();
        f.setBold(true);
        lblTab[k]->setFont(f);
        // A QLabel has no click signal, so the window watches its events in eventFilter().
        lblTab[k]->installEventFilter(this);
        rigaSchede->addWidget(lblTab[k]);
    }
    rigaSchede->addStretch(1);

    QFont courier("Courier New");
    // Lets Qt look for another typewriter face where Courier New is not installed.
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(8.25);
    auto* pagine = new QVBoxLayout;
    for (std::size_t k = 0; k < picPiePagina.size(); ++k) {
        picPiePagina[k] = new QWidget(this);
        picPiePagina[k]->setObjectName(QString("picPiePagina(%1)").arg(k));
        auto* colonna = new QVBoxLayout(picPiePagina[k]);
        for (std::size_t l = 0; l < kLingue.size(); ++l) {
            // Boxes are numbered through all pages: with five languages, k = 1 and l = 2 give 7,
            // the Tedesco box of PELLETTERIA. The same number indexes scheda.testi and is passed
            // to daCasella().
            const std::size_t i = k * kLingue.size() + l;
            colonna->addWidget(new QLabel(kLingue[l], picPiePagina[k]));
            txtPiePagina[i] = new QPlainTextEdit(picPiePagina[k]);
            txtPiePagina[i]->setObjectName(QString("txtPiePagina(%1)").arg(i));
            txtPiePagina[i]->setFont(courier);
            txtPiePagina[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            txtPiePagina[i]->setMinimumWidth(larghezzaQ(*txtPiePagina[i], 60));
            // Three lines of text and 12 pixels more: a line spacing of 14 gives 54. The font has
            // to be set before it is measured.
            txtPiePagina[i]->setFixedHeight(txtPiePagina[i]->fontMetrics().lineSpacing() * 3 + 12);
            colonna->addWidget(txtPiePagina[i]);
        }
        pagine->addWidget(picPiePagina[k]);
    }

    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel",
        [this] {
            BusyPointer attesa;
            // Reads the boxes of every page, hidden ones included, before the save. If the save
            // throws, accept() is not reached and the window stays open.
            for (std::size_t i = 0; i < txtPiePagina.size(); ++i)
                scheda.daCasella(i, txtPiePagina[i]->toPlainText().toStdString());
            scheda.conferma();
            accept();
        },
        [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(testata);
    layout->addWidget(schede);
    layout->addLayout(pagine, 1);
    layout->addLayout(pulsanti);
}

void frmPiePagina::carica() {
    impostaForm(*this);
    titoloConSuffisso(*this, windowTitle().trimmed() + " ");
    scheda.carica();
    for (auto* tab : lblTab)
        tab->setVisible(scheda.schedeVisibili());
    // The band is found by the object name given in the constructor, so the two must match.
    findChild<QWidget*>("fraSchede")->setVisible(scheda.schedeVisibili());
    for (std::size_t i = 0; i < txtPiePagina.size(); ++i)
        txtPiePagina[i]->setPlainText(QString::fromStdString(scheda.testi[i]));
    mostraPagina();
}

void frmPiePagina::scegliScheda(int k) {
    scheda.scegliPagina(k);
    mostraPagina();
    // Asks `scheda` for the page instead of using k, so the focus goes to the page really shown.
    // Page 2 starts at box 10, its Italiano text.
    txtPiePagina[std::size_t(scheda.pagina()) * printing::PiePagina::kLingue]->setFocus();
}

// Brings pages and captions into line with scheda.pagina(); the caption's colour is the only mark
// of the current tab.
void frmPiePagina::mostraPagina() {
    for (std::size_t k = 0; k < picPiePagina.size(); ++k) {
        const bool corrente = int(k) == scheda.pagina();
        picPiePagina[k]->setVisible(corrente);
        QPalette p = lblTab[k]->palette();
        p.setColor(QPalette::WindowText, corrente ? QColor(kColoreSchedaCorrente) : QColor(Qt::white));
        lblTab[k]->setPalette(p);
    }
}

bool frmPiePagina::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress)
        for (std::size_t k = 0; k < lblTab.size(); ++k)
            if (o == lblTab[k]) {
                // Qt calls this filter directly, and an exception must not travel back through its
                // event handling, so the guard is applied here.
                eseguiProtetto([this, k] { scegliScheda(int(k)); });
                // The press is used up; all other events go on to the base class.
                return true;
            }
    return QDialog::eventFilter(o, e);
}

}  // namespace kaldu::ui
