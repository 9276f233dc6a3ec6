// The run log window.
#include "ui/warehouse/Log.h"

#include "ui/common/Finestre.h"
#include "ui/common/Protetto.h"
#include "warehouse/CaricamentoDwh.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kaldu::ui {

// Reads dwh.log once, while the window is being built, and shows it in a read-only box. Lines
// written to the log afterwards do not appear; a new window is needed to see them.
Log::Log(QWidget* parent) : QDialog(parent) {
    setObjectName("Log");
    setWindowTitle("DataWareHouse");
    auto* etichetta = new QLabel("    Risultati", this);
    etichetta->setObjectName("lblRisultati");
    auto* testo = new QPlainTextEdit(this);
    testo->setObjectName("txtRisultati");
    testo->setReadOnly(true);
    testo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font, with wrapping off, keeps each log line on one row and its columns
    // aligned; long lines scroll sideways.
    testo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString log = QString::fromStdString(warehouse::LeggiLogDwh());
    log.replace("\r\n", "\n");
    testo->setPlainText(log);
    auto* chiudi = new QPushButton("Chiudi", this);
    chiudi->setObjectName("cmdChiudi");
    connect(chiudi, &QPushButton::clicked, this, protetto([this] { accept(); }));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(etichetta);
    layout->addWidget(testo, 1);
    layout->addWidget(chiudi, 0, Qt::AlignRight);
    resize(640, 420);
    impostaForm(*this);
}

}  // namespace kaldu::ui
