// The event window.
#include "ui/setup/frmManifestazione.h"

#include "core/Messaggio.h"
#include "platform/Clock.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"
#include "ui/setup/frmAziendaManif.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kaldu::ui {

namespace {

// Shows an event held in scheda and passes the user's changes back to it. The constructor builds
// and connects the controls, then carica loads scheda and fills them from it. The two options and
// the grid rows reach scheda as they change, while the description, dates and initials are copied
// by leggiCampi on confirming. The current row is shared between the grid and scheda, counted from
// 1 with 0 for none. Signals are blocked wherever code, not the user, changes an option or redraws
// the grid.
QDate qData(const model::Data& d) {
    return QDate(d.anno, d.mese, d.giorno);
}

// An invalid date becomes an empty optional, so the model sees it as missing.
std::optional<model::Data> daQData(const QDate& d) {
    if (!d.isValid())
        return std::nullopt;
    return model::Data{d.year(), d.month(), d.day()};
}

QDateEdit* nuovaData(QWidget* parent, const char* nome) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(nome);
    e->setDisplayFormat("dd/MM/yyyy");
    e->setCalendarPopup(true);
    return e;
}

}  // namespace

frmManifestazione::frmManifestazione(model::ConsegnaManifestazione& consegna,
                                     model::FontiManifestazione fonti,
                                     std::vector<model::RigaPartecipazione> righe, QWidget* parent)
    : QDialog(parent), scheda(consegna), fonti_(std::move(fonti)) {
    setObjectName("frmManifestazione");
    setWindowTitle("Manifestazione");
    descrizione_ = new QLineEdit(this);
    descrizione_->setObjectName("txtManifestazione");
    descrizione_->setMaxLength(50);
    descrizione_->setMinimumWidth(larghezzaQ(*descrizione_, 24));
    inizio_ = nuovaData(this, "txtData");
    scadenza_ = nuovaData(this, "txtScadenza");
    sigla_ = new QLineEdit(this);
    sigla_->setObjectName("txtSigla");
    sigla_->setMaxLength(2);
    sigla_->setFixedWidth(larghezzaQ(*sigla_, 4));
    offerta_ = new QCheckBox("Elaborazione di un Offerta per Linea", this);
    offerta_->setObjectName("chkOffertaPerLinea");
    clienti_ = new QCheckBox("Classificazione dei Clienti  per Linea", this);
    clienti_->setObjectName("chkClientiDiversi");

    auto* gruppo = new QGroupBox("Aziende Gestite nella Manifestazione", this);
    griglia_ = new QTableWidget(0, model::kColonneGriglia, gruppo);
    griglia_->setObjectName("Griglia");
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia_->verticalHeader()->hide();
    griglia_->setWordWrap(true);
    int larghezza = 0;
    // The column widths are added up to size the grid: columns of 700 pixels in all ask for 724,
    // while 950 would ask for 974 and are held at 900.
    for (int c = 0; c < model::kColonneGriglia; ++c) {
        const auto& col = model::kColonneManifestazione[c];
        griglia_->setHorizontalHeaderItem(c, new QTableWidgetItem(traduci(col.intestazione)));
        griglia_->setColumnWidth(c, larghezzaQ(*griglia_, col.larghezzaQ));
        larghezza += griglia_->columnWidth(c);
    }
    griglia_->setMinimumWidth(std::min(larghezza + 24, 900));
    griglia_->setMinimumHeight(160);
    connect(griglia_, &QTableWidget::itemSelectionChanged, this, protetto([this] {
                const auto scelte = griglia_->selectionModel()->selectedRows();
                // Grid rows count from 0 and rigaCorrente from 1, so the first row gives 1 and an
                // empty selection gives 0.
                scheda.rigaCorrente = scelte.isEmpty() ? 0 : scelte.first().row() + 1;
                abilitaComandi();
            }));
    static const char* const kComandi[] = {"Aggiungi", "Modifica", "Elimina"};
    auto* comandi = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(kComandi[i], gruppo);
        b->setObjectName(QString("Command1(%1)").arg(i));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
        // then press one of these.
        b->setAutoDefault(false);
        comandi_[std::size_t(i)] = b;
        comandi->addWidget(b);
        // The index picks the action: 0 adds, 1 modifies through the same riga method, 2 deletes.
        connect(b, &QPushButton::clicked, this, protetto([this, i] {
                    if (i == 2)
                        elimina();
                    else
                        riga(i == 0);
                }));
    }
    comandi->addStretch(1);
    auto* dentro = new QVBoxLayout(gruppo);
    dentro->addWidget(griglia_);
    dentro->addLayout(comandi);

    auto* campi = new QGridLayout;
    campi->addWidget(new QLabel("Manifestazione", this), 0, 0);
    campi->addWidget(descrizione_, 0, 1, 1, 3);
    campi->addWidget(new QLabel("Data Inizio", this), 1, 0);
    campi->addWidget(inizio_, 1, 1);
    campi->addWidget(new QLabel("Data Scadenza", this), 1, 2, Qt::AlignRight);
    campi->addWidget(scadenza_, 1, 3);
    campi->addWidget(new QLabel("Sigla Manifestazione", this), 2, 0);
    campi->addWidget(sigla_, 2, 1, Qt::AlignLeft);
    campi->addWidget(offerta_, 3, 0, 1, 4);
    campi->addWidget(clienti_, 4, 0, 1, 4);
    campi->setColumnStretch(1, 1);
    campi->setColumnStretch(3, 1);
    auto* pulsanti = pulsantiConfermaChiudi(
        *this, "cmdOK", "cmdCancel", [this] { conferma(); }, [this] { chiudi(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    layout->addWidget(gruppo, 1);
    layout->addLayout(pulsanti);

    // Setting one option may change the other inside scheda, so the other box is read back from
    // it. Its signals are blocked meanwhile, or its own handler would call scheda again with the
    // value just read.
    connect(offerta_, &QCheckBox::toggled, this, protetto([this](bool v) {
                scheda.impostaOffertaPerLinea(v);
                const QSignalBlocker b(clienti_);
                clienti_->setChecked(scheda.clientiDiversi());
            }));
    connect(clienti_, &QCheckBox::toggled, this, protetto([this](bool v) {
                scheda.impostaClientiDiversi(v);
                const QSignalBlocker b(offerta_);
                offerta_->setChecked(scheda.offertaPerLinea());
            }));
    upperCaseWhileTyping(sigla_);
    forwardKeysToShell(*this);
    // This comes last because carica writes to the controls created above.
    carica(std::move(righe));
}

void frmManifestazione::carica(std::vector<model::RigaPartecipazione> righe) {
    const auto ora = platform::currentClock().now();
    // The rows are handed over before scheda.carica so that they are in place when it runs.
    scheda.righeIniziali = std::move(righe);
    scheda.carica(model::Data{ora.year, ora.month, ora.day});
    descrizione_->setText(QString::fromStdString(scheda.descrizione));
    // Both dates are dereferenced without a test, which relies on scheda.carica having set them.
    inizio_->setDate(qData(*scheda.dataInizio));
    scadenza_->setDate(qData(*scheda.dataScadenza));
    sigla_->setText(QString::fromStdString(scheda.sigla));
    {
        // Without the blockers, filling the boxes would run the toggled handlers and write to
        // scheda while it is only being displayed.
        const QSignalBlocker a(offerta_), b(clienti_);
        offerta_->setChecked(scheda.offertaPerLinea());
        clienti_->setChecked(scheda.clientiDiversi());
    }
    mostraGriglia();
    impostaForm(*this);
}

void frmManifestazione::mostraGriglia() {
    // Clearing the selection would otherwise run the selection handler and set rigaCorrente to 0,
    // losing the row that is selected again below. As the handler stays silent, abilitaComandi is
    // called by hand at the end.
    const QSignalBlocker blocco(griglia_);
    griglia_->clearSelection();
    const auto& righe = scheda.righe();
    griglia_->setRowCount(int(righe.size()));
    for (int r = 0; r < int(righe.size()); ++r)
        for (int c = 0; c < model::kColonneGriglia; ++c)
            griglia_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(righe[r][c])));
    // A long description wraps inside its column, and its row grows to it.
    griglia_->resizeRowsToContents();
    // A rigaCorrente of 3 selects grid row 2; with 0 no row is selected.
    if (scheda.rigaCorrente > 0)
        griglia_->selectRow(scheda.rigaCorrente - 1);
    abilitaComandi();
}

void frmManifestazione::abilitaComandi() {
    // "Modifica" and "Elimina" work on the chosen row: greyed without one.
    const bool scelta = scheda.puoModificare();
    comandi_[1]->setEnabled(scelta);
    comandi_[2]->setEnabled(scelta);
}

// Must run before scheda.conferma, which would otherwise judge the values from loading time. The
// options and rows are not read here because scheda already has them.
void frmManifestazione::leggiCampi() {
    scheda.descrizione = descrizione_->text().toStdString();
    scheda.dataInizio = daQData(inizio_->date());
    scheda.dataScadenza = daQData(scadenza_->date());
    scheda.sigla = sigla_->text().toStdString();
}

void frmManifestazione::riga(bool aggiungi) {
    if (!aggiungi && !scheda.puoModificare())
        return;
    // A source that was not supplied counts as an empty list, so the user gets the message and no
    // dialog opens.
    auto aziende = fonti_.aziende ? fonti_.aziende() : std::vector<model::VoceAzienda>{};
    if (aziende.empty()) {
        core::Messaggio("Nessuna Azienda memorizzata sul Sistema!", 4096);
        return;
    }
    frmAziendaManif dialogo(this);
    dialogo.scheda.aziende = std::move(aziende);
    // When modifying, the present values go in before carica, so the dialog loads with them.
    if (!aggiungi)
        dialogo.scheda.valori = scheda.ingressoModifica();
    // A failed load ends the operation before the dialog is shown.
    if (!dialogo.carica())
        return;
    dialogo.blocca(!aggiungi);
    runModal(dialogo);
    // An index of -1 means no company was chosen, and the rows stay unchanged.
    if (dialogo.scheda.valori.MyCmbAziendaListIndex == -1)
        return;
    // The flag tells scheda whether to add a row or work on the current one. The grid is redrawn
    // only if scheda accepts.
    if (scheda.inserisci(model::RigaDaDialogo(dialogo.scheda.valori), aggiungi))
        mostraGriglia();
}

void frmManifestazione::elimina() {
    if (scheda.elimina())
        mostraGriglia();
}

void frmManifestazione::conferma() {
    leggiCampi();
    // Sources that were not supplied give 0 events and nothing to compare with.
    const int32_t eventi = fonti_.numeroEventi ? fonti_.numeroEventi() : 0;
    const auto confronto = fonti_.confronto ? fonti_.confronto() : std::optional<model::EventoConfronto>{};
    if (scheda.conferma(eventi, confronto))
        accept();
}

// scheda is told of the closing before reject ends the dialog.
void frmManifestazione::chiudi() {
    scheda.chiudi();
    reject();
}

}  // namespace kaldu::ui
