// Key filters of the windows.
#include "ui/common/Tasti.h"

#include "core/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <vector>

namespace kaldu::ui {

namespace {

// The character code a key press gives a key handler; 0 for a key the
// handlers do not see.
int16_t codiceTasto(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0;
    default:
        break;
    }
    const QString t = e.text();
    if (t.size() != 1 || t.at(0).unicode() == 127)
        return 0;
    return int16_t(t.at(0).unicode());
}

class KeyFilter : public QObject {
public:
    explicit KeyFilter(QWidget* w) : QObject(w), widget_(w) { setObjectName("kalduKeyFilter"); }

    static KeyFilter& of(QWidget* w) {
        if (auto* f = w->findChild<KeyFilter*>("kalduKeyFilter", Qt::FindDirectChildrenOnly))
            return *f;
        auto* f = new KeyFilter(w);
        w->installEventFilter(f);
        return *f;
    }

    KeyHandler shell;
    std::vector<KeyHandler> own;
    std::vector<std::function<QString(const QString&)>> onLeave;

    void guardBox() {
        if (auto* box = qobject_cast<QLineEdit*>(widget_)) {
            box->setContextMenuPolicy(Qt::NoContextMenu);
            box->setAcceptDrops(false);
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent&>(*e));
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection past the handlers.
            return !own.empty() && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton;
        case QEvent::FocusOut:
            if (auto* box = qobject_cast<QLineEdit*>(widget_))
                for (auto& n : onLeave)
                    box->setText(n(box->text()));
            return false;
        default:
            return false;
        }
    }

private:
    int16_t filtra(int16_t k, bool conShell) {
        if (conShell && shell)
            shell(k);
        for (auto& h : own) {
            if (k == 0)
                break;
            h(k);
        }
        return k;
    }

    bool keyPress(QKeyEvent& e) {
        if (replaying_)
            return false;
        // A locked box takes no text: the key goes its normal way, which
        // changes nothing, rather than being typed in by the filter.
        if (auto* box = qobject_cast<QLineEdit*>(widget_); box != nullptr && box->isReadOnly())
            return false;
        if (e.matches(QKeySequence::Paste))
            return paste();
        const int16_t codice = codiceTasto(e);
        if (codice == 0)
            return false;
        const int16_t k = filtra(codice, true);
        if (k == codice)
            return false;
        if (k == 0)
            return true;
        const QString testo{QChar(char16_t(k))};
        if (auto* box = qobject_cast<QLineEdit*>(widget_)) {
            box->insert(testo);
            return true;
        }
        QKeyEvent cambiato(QEvent::KeyPress, e.key(), e.modifiers(), testo);
        replaying_ = true;
        QApplication::sendEvent(widget_, &cambiato);
        replaying_ = false;
        return true;
    }

    bool paste() {
        auto* box = qobject_cast<QLineEdit*>(widget_);
        if (own.empty() || box == nullptr)
            return false;
        QString risultato;
        for (QChar c : QApplication::clipboard()->text()) {
            const int16_t k = filtra(int16_t(c.unicode()), false);
            if (k == 0)
                return true;  // the handler beeps where it beeps for a key
            risultato += QChar(char16_t(k));
        }
        box->insert(risultato);
        return true;
    }

    QWidget* widget_;
    bool replaying_ = false;
};

}  // namespace

void addKeyHandler(QWidget* w, KeyHandler handler) {
    auto& f = KeyFilter::of(w);
    f.own.push_back(std::move(handler));
    f.guardBox();
}

void forwardKeysToShell(QDialog& form) {
    const core::Finestra finestra{&form, form.objectName().toStdString()};
    auto inoltra = [finestra](int16_t& k) { core::Shell().GestioneTastiForm(finestra, k); };
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        KeyFilter::of(w).shell = inoltra;
    }
}

void upperCaseWhileTyping(QLineEdit* box) {
    addKeyHandler(box, [](int16_t& k) {
        if (k > 0)
            k = int16_t(QChar(char16_t(k)).toUpper().unicode());
    });
}

void clearChoiceOnBackspace(QComboBox* list) {
    addKeyHandler(list, [list](int16_t& k) {
        if (k != 8)
            return;
        list->setCurrentIndex(-1);
        k = 0;
    });
}

void normaliseOnLeave(QLineEdit* box, std::function<QString(const QString&)> normalise) {
    KeyFilter::of(box).onLeave.push_back(std::move(normalise));
}

}  // namespace kaldu::ui
