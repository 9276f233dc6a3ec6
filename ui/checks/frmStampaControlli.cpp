#include "ui/checks/frmStampaControlli.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "printing/CPrintListView.h"
#include "ui/common/Controlli.h"
#include "ui/common/Finestre.h"
#include "ui/common/ListaSpuntabile.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace kaldu::ui {

namespace {

// The list shows a value without the host's trailing blanks; the values
// handed back keep them.
QString testoCella(const std::string& v) {
    return QString::fromStdString(core::RTrim(v));
}

// Width of a column in letters "Q" of the list's font: its title or its
// longest value as shown, whichever is wider, and two letters to spare for
// the cell's margins (two more for the check box of the first column), at
// most 40.
int larghezzaColonna(const QWidget& lista, const printing::EsitoControlli& esito, std::size_t c) {
    const QFontMetrics m = lista.fontMetrics();
    int piu = m.horizontalAdvance(QString::fromStdString(esito.colonne[c]));
    for (const auto& riga : esito.righe)
        piu = std::max(piu, m.horizontalAdvance(testoCella(riga[c])));
    const int q = std::max(1, m.horizontalAdvance(QChar('Q')));
    return std::min(40, (piu + q - 1) / q + 2 + (c == 0 ? 2 : 0));
}

}  // namespace

frmStampaControlli::frmStampaControlli(QWidget* parent) : frmStampaControlli(parent, true) {}

frmStampaControlli::frmStampaControlli(QWidget* parent, bool conCorreggi) : QDialog(parent) {
    setObjectName("frmStampaControlli");
    Label7 = bandaTitolo(*this, "");
    LV = new ListaSpuntabile(this);
    LV->setObjectName("LV");
    LV->setMinimumSize(larghezzaQ(*LV, 50), LV->fontMetrics().height() * 16);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    auto* stampa = pulsante(this, "cmdOK", "Stampa");
    connect(stampa, &QPushButton::clicked, this, protetto([this] { this->stampa(); }));
    pulsanti->addWidget(stampa);
    if (conCorreggi) {
        auto* correggi = pulsante(this, "cmdCorreggi", "Correggi");
        connect(correggi, &QPushButton::clicked, this, &QDialog::accept);
        pulsanti->addWidget(correggi);
    }
    auto* chiudi = pulsante(this, "cmdCancel", "Chiudi");
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    pulsanti->addWidget(chiudi);
    // Enter clicks the focused button and Escape is "Chiudi", as in every
    // window; the list keeps Enter for itself.
    setCloseButton(chiudi);
    enterMovesOn(*this);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(Label7);
    layout_->addWidget(LV, 1);
    layout_->addLayout(pulsanti);
}

void frmStampaControlli::impostaTitolo(const std::string& titolo) {
    Label7->setText(QString::fromStdString(titolo));
    titoloConSuffisso(*this, QString::fromStdString(titolo));
}

void frmStampaControlli::carica() {
    esito_ = printing::EsitoControlli::leggi(
        core::G().TestoSql, printing::EsitoControlli::databaseAzienda(core::G().AziendaSelezionata));
    std::vector<ListaSpuntabile::Colonna> colonne;
    for (std::size_t c = 0; c < esito_.colonne.size(); ++c)
        colonne.push_back({QString::fromStdString(esito_.colonne[c]), larghezzaColonna(*LV, esito_, c)});
    LV->impostaColonne(colonne);
    for (std::size_t i = 0; i < esito_.righe.size(); ++i) {
        QStringList testi;
        for (const auto& v : esito_.righe[i])
            testi << testoCella(v);
        LV->aggiungi(QString::number(i + 1), testi);
    }
    // The window is as wide as its columns, up to the screen's width.
    int larghezza = 2 * LV->frameWidth() + LV->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < LV->columnCount(); ++c)
        larghezza += LV->columnWidth(c);
    LV->setMinimumWidth(std::min(std::max(larghezza, larghezzaQ(*LV, 50)), larghezzaUtile(*LV)));
}

int frmStampaControlli::mostra() {
    impostaForm(*this);
    carica();
    return runModal(*this);
}

std::vector<std::string> frmStampaControlli::getColumnValues(const std::string& titolo, int colonna,
                                                             int opz) {
    opzione = opz;
    impostaTitolo(titolo);
    impostaForm(*this);
    carica();
    if (colonna < 1 || std::size_t(colonna) > esito_.colonne.size())
        return esito_.valoriColonna(colonna, {});  // refuses the column before the window shows
    if (runModal(*this) != QDialog::Accepted)
        return {};
    return esito_.valoriColonna(colonna, LV->posizioniSpuntate());
}

bool frmStampaControlli::stampa() {
    auto& stampante = platform::printer();
    printing::ElencoDaStampare elenco = LV->perStampa(stampante.TwipsPerPixelX());
    printing::CPrintListView lista;
    lista.Control = &elenco;
    lista.Title = {core::Trim(Label7->text().toStdString()), printing::Carattere{"Arial", 12, true},
                   printing::ALLINEA_CENTRO};
    lista.Font = printing::Carattere{"Arial", 9};
    // The columns as wide as the page's font needs, not as the screen's
    // font laid them out: else neighbouring values run together.
    printing::MisuraColonne(elenco, lista.Font);
    lista.Page.LeftMargin = lista.Page.RightMargin = lista.Page.TopMargin = lista.Page.BottomMargin = 1.5;
    lista.Page.Footer = {"Pag. <pag>", printing::Carattere{"Arial", 8}, printing::ALLINEA_CENTRO};
    // A list wider than a portrait page goes on a landscape one; one wider
    // than that goes on further pages, a band of columns at a time.
    double larghezza = 2 * printing::twipsDaCentimetri(lista.Page.LeftMargin);
    for (const auto& c : elenco.ColumnHeaders)
        larghezza += std::max(0.0, c.Width);
    if (larghezza > platform::paperTwips(lista.Page.PaperSize).width)
        lista.Page.Orientation = platform::ORIENTATION_LANDSCAPE;
    try {
        return lista.Stampa(true);
    } catch (const Error& e) {
        platform::showMessageBox(testoErrore(e).toStdString(), "", 16);
    }
    return false;
}

}  // namespace kaldu::ui
