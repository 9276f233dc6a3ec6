// Key filters of the windows.
#include "ui/common/Tasti.h"

#include "core/Shell.h"
#include "ui/common/Protetto.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <utility>
#include <vector>

namespace kaldu::ui {

namespace {

// The property that marks the button Escape clicks.
constexpr const char* kTastoChiudi = "kalduChiudi";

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

// The key press a filter has already handled, while it is handed on to its
// control, so that no filter handles it a second time (on its way to the
// parents either). Held by address: a dialog the key opens gets presses of
// its own, which the filters do see.
const QEvent* riprodotto = nullptr;

bool giaGestito(const QEvent* e) {
    return e == riprodotto;
}

// Hands a key press to `w` as if typed there, past the filters.
bool riproduci(QWidget* w, QKeyEvent& e, int key, const QString& testo) {
    QKeyEvent copia(QEvent::KeyPress, key, e.modifiers(), testo, e.isAutoRepeat(), e.count());
    const QEvent* prima = std::exchange(riprodotto, &copia);
    QApplication::sendEvent(w, &copia);
    riprodotto = prima;
    // The copy went its way to the parents already; the press itself ends
    // here, or the parents would see it again.
    e.accept();
    return true;
}

class KeyFilter : public QObject {
public:
    explicit KeyFilter(QWidget* w) : QObject(w), widget_(w) { setObjectName("kalduKeyFilter"); }

    static KeyFilter* find(QWidget* w) {
        return w->findChild<KeyFilter*>("kalduKeyFilter", Qt::FindDirectChildrenOnly);
    }
    static KeyFilter& of(QWidget* w) {
        if (auto* f = find(w))
            return *f;
        auto* f = new KeyFilter(w);
        w->installEventFilter(f);
        return *f;
    }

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
        case QEvent::KeyPress: {
            // A handler that fails has its error shown; the key goes no further.
            bool fermato = true;
            eseguiProtetto([&] { fermato = keyPress(static_cast<QKeyEvent&>(*e)); });
            return fermato;
        }
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection past the handlers.
            return !own.empty() && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton;
        case QEvent::FocusOut:
            if (auto* box = qobject_cast<QLineEdit*>(widget_))
                eseguiProtetto([&] {
                    for (auto& n : onLeave)
                        box->setText(n(box->text()));
                });
            return false;
        default:
            return false;
        }
    }

public:
    // The control's own handlers on a key code; 0 when one discarded it.
    int16_t filtra(int16_t k) {
        for (auto& h : own) {
            if (k == 0)
                break;
            h(k);
        }
        return k;
    }

private:
    bool keyPress(QKeyEvent& e) {
        if (e.matches(QKeySequence::Paste))
            return paste();
        if (giaGestito(&e))
            return false;
        const int16_t codice = codiceTasto(e);
        // Escape is the window's, never the box's to refuse.
        if (codice == 0 || codice == 27)
            return false;
        return consegna(widget_, e, codice, filtra(codice));
    }

public:
    // What becomes of a key press whose code the handlers turned into `k`:
    // discarded (0), typed as it came, or typed changed. A locked box takes
    // no text, whatever the handlers made of the key.
    static bool consegna(QWidget* w, QKeyEvent& e, int16_t codice, int16_t k) {
        if (k == 0) {
            e.accept();
            return true;
        }
        if (k == codice)
            return riproduci(w, e, e.key(), e.text());
        const QString testo{QChar(char16_t(k))};
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            if (!box->isReadOnly())
                box->insert(testo);
            e.accept();
            return true;
        }
        return riproduci(w, e, e.key(), testo);
    }

private:
    bool paste() {
        auto* box = qobject_cast<QLineEdit*>(widget_);
        if (own.empty() || box == nullptr)
            return false;
        QString risultato;
        for (QChar c : QApplication::clipboard()->text()) {
            const int16_t k = filtra(int16_t(c.unicode()));
            if (k == 0)
                return true;  // the handler beeps where it beeps for a key
            risultato += QChar(char16_t(k));
        }
        box->insert(risultato);
        return true;
    }

    QWidget* widget_;
};

// Controls that take Enter for themselves: a line break in a text, the
// edit of a grid's cell.
bool usaInvio(QWidget* w) {
    for (QWidget* p = w; p != nullptr && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

// One per dialog, on the application: every key press meant for a control
// of the dialog goes to the shell (when the dialog forwards its keys), then
// to the control's own handlers; an Enter left standing moves on (or clicks
// the focused button), an Escape left standing is "Chiudi". Being on the
// application, it sees controls made after it and grid editors alike; the
// press is handed on to the control once, marked, so that the propagation
// to the parents does not bring it back here.
class DialogKeys : public QObject {
public:
    DialogKeys(QDialog& form, bool shell) : QObject(&form), form_(form), shell_(shell) {
        setObjectName("kalduDialogKeys");
        qApp->installEventFilter(this);
    }

    static DialogKeys& of(QDialog& form, bool shell) {
        auto* k = form.findChild<DialogKeys*>("kalduDialogKeys", Qt::FindDirectChildrenOnly);
        if (!k)
            k = new DialogKeys(form, shell);
        k->shell_ = k->shell_ || shell;
        return *k;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || giaGestito(e) || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->window() != &form_)
            return false;
        // A handler that fails has its error shown; the key goes no further.
        bool fermato = true;
        eseguiProtetto([&] { fermato = tasto(w, static_cast<QKeyEvent&>(*e)); });
        return fermato;
    }

private:
    bool tasto(QWidget* w, QKeyEvent& ke) {
        if (ke.matches(QKeySequence::Paste))
            return false;  // the control's filter checks a paste
        const int16_t codice = codiceTasto(ke);
        if (codice == 0)
            return false;
        int16_t k = codice;
        if (shell_) {
            const core::Finestra finestra{&form_, form_.objectName().toStdString()};
            core::Shell().GestioneTastiForm(finestra, k);
        }
        // Escape is the window's: no box's handler refuses it.
        auto* propri = KeyFilter::find(w);
        if (k != 0 && k != 27 && propri != nullptr && !sola(w))
            k = propri->filtra(k);
        if (k == 13 && !usaInvio(w)) {
            ke.accept();
            return invio(w);
        }
        if (k == 27 && !editoreDiCella(w)) {
            ke.accept();
            return esc();
        }
        return KeyFilter::consegna(w, ke, codice, k);
    }

    // A grid's cell editor: Escape there cancels the edit of the cell, as
    // grids do, and does not close the window with every edit lost.
    static bool editoreDiCella(QWidget* w) {
        for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p))
                return true;
        return false;
    }

    static bool sola(QWidget* w) {
        auto* box = qobject_cast<QLineEdit*>(w);
        return box != nullptr && box->isReadOnly();
    }

    // A push button is clicked; from any other control, a check box and an
    // option button included (Enter there must not change a setting), the
    // focus moves on. A date box keeps Tab to step between its day, month
    // and year, so the move is asked of the control that holds it.
    bool invio(QWidget* w) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (b != nullptr && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) {
            b->click();
            return true;
        }
        QWidget* da = w;
        for (QWidget* p = w; p != nullptr && p != &form_; p = p->parentWidget())
            if (qobject_cast<QAbstractSpinBox*>(p))
                da = p->parentWidget();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        return riproduci(da, tab, Qt::Key_Tab, QString());
    }

    // The "Chiudi" of the page shown: the marked button that is visible
    // (those of hidden pages are not); a disabled one does nothing. A
    // dialog with no "Chiudi" is rejected.
    bool esc() {
        bool marcato = false;
        for (auto* b : form_.findChildren<QAbstractButton*>()) {
            if (!b->property(kTastoChiudi).toBool())
                continue;
            marcato = true;
            if (b->isVisible()) {
                if (b->isEnabled())
                    b->click();
                return true;
            }
        }
        if (!marcato)
            form_.reject();
        return true;
    }

    QDialog& form_;
    bool shell_;
};

}  // namespace

void addKeyHandler(QWidget* w, KeyHandler handler) {
    auto& f = KeyFilter::of(w);
    f.own.push_back(std::move(handler));
    f.guardBox();
}

void forwardKeysToShell(QDialog& form) {
    DialogKeys::of(form, true);
}

void enterMovesOn(QDialog& form) {
    DialogKeys::of(form, false);
}

void setCloseButton(QAbstractButton* chiudi) {
    chiudi->setProperty(kTastoChiudi, true);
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
