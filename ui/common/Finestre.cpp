// The common window layer.
#include "ui/common/Finestre.h"

#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "ui/common/Controlli.h"
#include "ui/common/Tasti.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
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

std::optional<QColor> coloreVb(int64_t valore) {
    const auto v = static_cast<uint32_t>(valore);
    if ((v & 0x80000000u) == 0)
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    // A system colour: its index in the palette of the desktop.
    const QPalette p = QApplication::palette();
    switch (v & 0xFF) {
    case 0x05:
        return p.color(QPalette::Base);  // window background
    case 0x08:
        return p.color(QPalette::Text);  // window text
    case 0x0D:
        return p.color(QPalette::Highlight);
    case 0x0E:
        return p.color(QPalette::HighlightedText);
    case 0x0F:
        return p.color(QPalette::Button);  // button face
    case 0x12:
        return p.color(QPalette::ButtonText);
    default:
        return std::nullopt;
    }
}

namespace {

std::optional<QColor> coloreImpostato(const core::ValoreColore& c) {
    if (const auto* n = std::get_if<int32_t>(&c))
        return coloreVb(*n);
    if (const auto* t = std::get_if<std::string>(&c); t && !core::Trim(*t).empty())
        return coloreVb(static_cast<int64_t>(core::Val(*t)));
    return std::nullopt;
}

}  // namespace

void impostaForm(QDialog& form) {
    core::Shell().ImpostaForm(core::Finestra{&form, form.objectName().toStdString()});
    // The screen font and colours of the settings, where they are set.
    const auto& g = core::G();
    if (!core::Trim(g.FontNomeCorrente).empty()) {
        QFont f(QString::fromStdString(core::Trim(g.FontNomeCorrente)));
        if (const double punti = core::Val(g.FontDimensioneCorrente); punti > 0)
            f.setPointSizeF(punti);
        f.setBold(g.FontGrassettoCorrente);
        f.setItalic(g.FontCorsivoCorrente);
        form.setFont(f);
    }
    QPalette p = form.palette();
    if (const auto testo = coloreImpostato(g.ColoreTestoCorrente)) {
        p.setColor(QPalette::WindowText, *testo);
        p.setColor(QPalette::ButtonText, *testo);
    }
    if (const auto sfondo = coloreImpostato(g.ColoreSfondoCorrente)) {
        p.setColor(QPalette::Window, *sfondo);
        p.setColor(QPalette::Button, *sfondo);
    }
    form.setPalette(p);
}

QString traduci(const std::string& testo) {
    return QString::fromStdString(core::Shell().Traduci(testo));
}

QHBoxLayout* pulsantiConfermaChiudi(QDialog& d, const char* nomeConferma, const char* nomeChiudi,
                                    std::function<void()> conferma, std::function<void()> chiudi) {
    // Enter moves between the boxes; "Conferma" takes a click.
    auto* ok = pulsante(&d, nomeConferma, "Conferma");
    auto* cancel = pulsante(&d, nomeChiudi, "Chiudi");
    setCloseButton(cancel);
    enterMovesOn(d);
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
