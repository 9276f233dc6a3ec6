// The common window layer.
#include "ui/common/Finestre.h"

#include "core/Shell.h"

#include <QDialog>
#include <QFontMetrics>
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
