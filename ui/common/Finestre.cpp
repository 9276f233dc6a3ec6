// The common window layer.
#include "ui/common/Finestre.h"

#include "core/Shell.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace kaldu::platform {
template <> ui::ModalRunner& defaultService<ui::ModalRunner>() {
    static ui::ExecModalRunner runner;
    return runner;
}
}  // namespace kaldu::platform

namespace kaldu::ui {

int ExecModalRunner::run(QDialog& dialog) {
    return dialog.exec();
}

int runModal(QDialog& dialog) {
    return platform::service<ModalRunner>().run(dialog);
}

void impostaForm(QDialog& form) {
    core::Shell().ImpostaForm(core::Finestra{&form, form.objectName().toStdString()});
}

QString traduci(const std::string& testo) {
    return QString::fromStdString(core::Shell().Traduci(testo));
}

QHBoxLayout* pulsantiConfermaChiudi(QDialog& d, const char* nomeConferma, const char* nomeChiudi,
                                    std::function<void()> conferma, std::function<void()> chiudi) {
    auto* ok = new QPushButton("Conferma", &d);
    ok->setObjectName(nomeConferma);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Chiudi", &d);
    cancel->setObjectName(nomeChiudi);
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, &d, std::move(conferma));
    QObject::connect(cancel, &QPushButton::clicked, &d, std::move(chiudi));
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    riga->addWidget(ok);
    riga->addWidget(cancel);
    return riga;
}

int larghezzaQ(const QWidget& w, int lettere) {
    return w.fontMetrics().horizontalAdvance(QString(lettere, QChar('Q')));
}

BusyPointer::BusyPointer(int pointer) : previous_(platform::uiServices().pointer()) {
    platform::uiServices().setPointer(pointer);
}

BusyPointer::~BusyPointer() {
    platform::uiServices().setPointer(previous_);
}

}  // namespace kaldu::ui
