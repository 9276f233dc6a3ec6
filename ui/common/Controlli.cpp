// Option arrays, the check box's mouse hook, the title band and the caption.
#include "ui/common/Controlli.h"

#include "core/Globals.h"
#include "ui/common/Protetto.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace kaldu::ui {

GruppoOpzioni::GruppoOpzioni(QWidget* parent, const QString& nome, const std::vector<QString>& testi,
                             int primo)
    : gruppo_(parent), primo_(primo) {
    // Not exclusive for Qt: a group that must hold one choice could not be
    // cleared. The one-choice rule is kept here.
    gruppo_.setExclusive(false);
    for (std::size_t i = 0; i < testi.size(); ++i) {
        auto* b = new QRadioButton(testi[i], parent);
        b->setObjectName(QString("%1(%2)").arg(nome).arg(primo + int(i)));
        b->setAutoExclusive(false);
        gruppo_.addButton(b, primo + int(i));
        pulsanti_.push_back(b);
    }
    QObject::connect(&gruppo_, &QButtonGroup::idClicked, &gruppo_, protetto([this](int id) {
        // A click on the chosen button keeps it chosen, as a radio button does.
        scegli(id);
        if (cambiata)
            cambiata(id);
    }));
}

int GruppoOpzioni::scelta() const {
    for (auto* b : pulsanti_)
        if (b->isChecked())
            return gruppo_.id(b);
    return -1;
}

void GruppoOpzioni::scegli(int indice) {
    for (auto* b : pulsanti_)
        b->setChecked(gruppo_.id(b) == indice);
}

QRadioButton* GruppoOpzioni::pulsante(int indice) const {
    const int i = indice - primo_;
    return i >= 0 && i < int(pulsanti_.size()) ? pulsanti_[std::size_t(i)] : nullptr;
}

namespace {

// Marks the release of the mouse on the box, which the box's click then
// reads: a value set by the window gives a click without a release.
class RilascioMouse : public QObject {
public:
    RilascioMouse(QCheckBox* casella, std::function<void()> azione)
        : QObject(casella), azione_(std::move(azione)) {
        casella->installEventFilter(this);
        connect(casella, &QCheckBox::clicked, this, protetto([this] {
                    if (!rilascio_)
                        return;
                    rilascio_ = false;
                    azione_();
                }));
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress)
            rilascio_ = false;
        if (e->type() == QEvent::MouseButtonRelease)
            rilascio_ = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        return false;
    }

private:
    std::function<void()> azione_;
    bool rilascio_ = false;
};

}  // namespace

void suRilascioMouse(QCheckBox* casella, std::function<void()> azione) {
    new RilascioMouse(casella, std::move(azione));
}

QLabel* bandaTitolo(QDialog& form, const QString& testo) {
    auto* banda = new QLabel(&form);
    banda->setObjectName("Label7");
    banda->setTextFormat(Qt::PlainText);
    banda->setText(testo);
    banda->setAutoFillBackground(true);
    QFont f = banda->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    banda->setFont(f);
    banda->setContentsMargins(4, 4, 4, 4);
    return banda;
}

void titoloConSuffisso(QWidget& form, const QString& titolo) {
    form.setWindowTitle(titolo + QString::fromStdString(core::G().SuffissoTitolo));
}

QPushButton* pulsante(QWidget* parent, const char* nome, const QString& testo) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

void bloccaCasella(QLineEdit* box, bool bloccata) {
    box->setReadOnly(bloccata);
    box->setFocusPolicy(bloccata ? Qt::ClickFocus : Qt::StrongFocus);
    QPalette p = box->palette();
    const QPalette normale = QApplication::palette(box);
    p.setColor(QPalette::Base, bloccata ? normale.color(QPalette::Window) : normale.color(QPalette::Base));
    box->setPalette(p);
}

}  // namespace kaldu::ui
