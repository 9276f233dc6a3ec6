/*
 * Shows one customer's stored fields in a read-only grid, or a sentence saying why there is none
 * to show. The caller sets MODIFICA and ClienteSerial, then calls carica, which reads the row,
 * lays it out and sizes the grid. After carica, ClienteSerial is nonzero only if the customer was
 * read and displayed, and erroreLettura tells a failed read from a missing customer. done leaves
 * the shell its result code on closing.
 */
#include "ui/checks/frmNewClient.h"

#include "core/Globals.h"
#include "model/ClientiTrovati.h"
#include "platform/Error.h"
#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <string>

namespace kaldu::ui {

frmNewClient::frmNewClient(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNewClient");
    setWindowTitle("Scheda Cliente");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Scheda = new QTableWidget(0, 4, this);
    Scheda->setObjectName("Scheda");
    Scheda->setHorizontalHeaderLabels({"Campo", "Valore", "Campo", "Valore"});
    Scheda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Scheda->verticalHeader()->hide();
    Scheda->verticalHeader()->setDefaultSectionSize(Scheda->fontMetrics().height() + 6);
    Scheda->horizontalHeader()->setStretchLastSection(true);
    Scheda->setMinimumSize(larghezzaQ(*Scheda, 40), Scheda->fontMetrics().height() * 20);
    auto* chiudi = new QPushButton("Chiudi", this);
    chiudi->setObjectName("cmdCancel");
    chiudi->setAutoDefault(false);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    setCloseButton(chiudi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(chiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Scheda, 1);
    layout->addLayout(pulsanti);
    forwardKeysToShell(*this);
}

// Rows and error text are cleared first, so nothing from an earlier load remains if this one stops
// early.
void frmNewClient::carica() {
    impostaForm(*this);
    Scheda->setRowCount(0);
    erroreLettura.clear();
    // Both conditions are needed for change mode: a serial without MODIFICA is treated as a new
    // customer and zeroed too.
    if (!MODIFICA || ClienteSerial == 0) {
        ClienteSerial = 0;
        Label1->setText("La creazione di un nuovo cliente non e' gestita da questo programma.");
        Scheda->hide();
        return;
    }
    try {
        const auto campi = model::LeggiSchedaCliente(ClienteSerial);
        if (campi.empty()) {
            Label1->setText(QString("Nessun cliente con serial %1.").arg(ClienteSerial));
            // Zeroed only after the message is built, so that the text still names the serial that
            // was looked for.
            ClienteSerial = 0;
            return;
        }
        Label1->setText(QString("Cliente %1 (sola lettura)").arg(ClienteSerial));
        // The fields in two halves side by side, label and value each, so
        // that the whole card fits a small screen.
        const int righe = int(campi.size() + 1) / 2;
        Scheda->setRowCount(righe);
        for (int i = 0; i < int(campi.size()); ++i) {
            const auto& [colonna, valore] = campi[std::size_t(i)];
            // With 7 fields righe is 4: fields 0 to 3 fill rows 0 to 3 of the left pair of
            // columns, and fields 4 to 6 go to rows 0 to 2 of the right pair. An odd count leaves
            // the last right-hand cells empty.
            const int c = i < righe ? 0 : 2;
            Scheda->setItem(
                i % righe, c,
                new QTableWidgetItem(QString::fromStdString(model::EtichettaCampoCliente(colonna))));
            Scheda->setItem(i % righe, c + 1, new QTableWidgetItem(QString::fromStdString(valore)));
        }
        int larghezza = 2 * Scheda->frameWidth();
        for (int c = 0; c < Scheda->columnCount(); ++c) {
            Scheda->resizeColumnToContents(c);
            // Odd columns hold the values and count for at least twelve characters' width, so
            // short values do not make the grid too narrow; label columns count at their content
            // width.
            larghezza += std::max(Scheda->columnWidth(c), c % 2 ? larghezzaQ(*Scheda, 12) : 0);
        }
        const int altezza = Scheda->horizontalHeader()->sizeHint().height() + 2 * Scheda->frameWidth() +
                            righe * Scheda->verticalHeader()->defaultSectionSize();
        // The minimum size fits the whole card but is capped by the usable screen area. Three
        // label heights are held back for what stands around the grid.
        Scheda->setMinimumSize(std::min(larghezza, larghezzaUtile(*Scheda)),
                               std::min(altezza, altezzaUtile(*Scheda) - 3 * Label1->sizeHint().height()));
    } catch (const std::exception& e) {
        Label1->setText("Cliente non leggibile: " + testoErrore(e));
        // Only the program's own Error carries a number, which is added to the text; other
        // exceptions give their message alone.
        const auto* errore = dynamic_cast<const Error*>(&e);
        erroreLettura = e.what() + (errore ? " (error " + std::to_string(errore->number()) + ")" : "");
        ClienteSerial = 0;
    }
}

void frmNewClient::done(int r) {
    // Set here because accept and reject both end in done, so the code is in place however the
    // window closes.
    core::G().EsitoSchedaCliente = 1;
    QDialog::done(r);
}

}  // namespace kaldu::ui
