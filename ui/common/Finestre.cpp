// The common window layer.
#include "ui/common/Finestre.h"

#include "core/Globals.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "ui/common/Controlli.h"
#include "ui/common/Protetto.h"
#include "ui/common/Tasti.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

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

namespace {

// Keeps a window inside the screen it is on: when it is shown and whenever
// it grows it is made no larger than the screen's free area and moved so
// that its frame lies inside it. A window whose controls cannot shrink that
// far holds them in a scroll area (paginaScorrevole).
class SulloSchermo : public QObject {
public:
    explicit SulloSchermo(QWidget& w) : QObject(&w), w_(w) {
        setObjectName("kalduSulloSchermo");
        w.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Resize) && !inCorso_) {
            inCorso_ = true;
            tieni(e->type() == QEvent::Show);
            inCorso_ = false;
        }
        return false;
    }

private:
    void tieni(bool mostrata) {
        const QScreen* schermo = w_.screen();
        if (schermo == nullptr || !w_.isWindow())
            return;
        const QRect libero = schermo->availableGeometry();
        QRect cornice = w_.frameGeometry();
        const QSize bordo = cornice.size() - w_.geometry().size();
        const QSize massimo = libero.size() - bordo;
        // A window sized by the toolkit (none of its own) opens no larger
        // than two thirds of the screen: it gets the size it asks for, as
        // far as the screen goes.
        if (mostrata && !w_.testAttribute(Qt::WA_Resized)) {
            const QSize voluta = w_.sizeHint().expandedTo(w_.size()).boundedTo(massimo);
            if (voluta != w_.size())
                w_.resize(voluta);
            cornice = w_.frameGeometry();
        }
        if (w_.width() > massimo.width() || w_.height() > massimo.height()) {
            w_.resize(w_.size().boundedTo(massimo));
            cornice = w_.frameGeometry();
        }
        const int x = std::clamp(cornice.x(), libero.left(),
                                 std::max(libero.left(), libero.right() + 1 - cornice.width()));
        const int y = std::clamp(cornice.y(), libero.top(),
                                 std::max(libero.top(), libero.bottom() + 1 - cornice.height()));
        if (x != cornice.x() || y != cornice.y())
            w_.move(x, y);
    }

    QWidget& w_;
    bool inCorso_ = false;
};

// A scroll area as tall and wide as its page wants, which shrinks (and
// scrolls) only where the screen is smaller.
class AreaScorrevole : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        if (widget() == nullptr)
            return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return widget()->sizeHint() + QSize(f + verticalScrollBar()->sizeHint().width(), f);
    }
};

}  // namespace

void sulloSchermo(QWidget& finestra) {
    if (finestra.findChild<SulloSchermo*>("kalduSulloSchermo", Qt::FindDirectChildrenOnly) == nullptr)
        new SulloSchermo(finestra);
}

QScrollArea* paginaScorrevole(QWidget* parent, QLayout* contenuto) {
    auto* area = new AreaScorrevole(parent);
    area->setObjectName("paginaScorrevole");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* pagina = new QWidget(area);
    pagina->setLayout(contenuto);
    contenuto->setContentsMargins(0, 0, 0, 0);
    area->setWidget(pagina);
    return area;
}

int runModal(QDialog& dialog) {
    sulloSchermo(dialog);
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
    QObject::connect(ok, &QPushButton::clicked, &d, protetto(std::move(conferma)));
    QObject::connect(cancel, &QPushButton::clicked, &d, protetto(std::move(chiudi)));
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    riga->addWidget(ok);
    riga->addWidget(cancel);
    return riga;
}

int larghezzaQ(const QWidget& w, int lettere) {
    return w.fontMetrics().horizontalAdvance(QString(lettere, QChar('Q')));
}

namespace {

// A window's frame and its layout's margins, each side.
constexpr int kBordoFinestra = 32;

QRect areaLibera(const QWidget& w) {
    const QScreen* schermo = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return schermo ? schermo->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

int larghezzaUtile(const QWidget& w) {
    return areaLibera(w).width() - 2 * kBordoFinestra;
}

int altezzaUtile(const QWidget& w) {
    return areaLibera(w).height() - 2 * kBordoFinestra;
}

BusyPointer::BusyPointer(int pointer) : previous_(platform::uiServices().pointer()) {
    platform::uiServices().setPointer(pointer);
}

BusyPointer::~BusyPointer() {
    platform::uiServices().setPointer(previous_);
}

}  // namespace kaldu::ui
