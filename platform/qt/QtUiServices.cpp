// Busy pointer and pending messages through Qt.
#include "platform/qt/QtUiServices.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <optional>

namespace kaldu::platform {

namespace {

// An empty result means no override at all, so for a number outside these three setPointer lets
// the widgets show their own cursors. POINTER_ARROW is different: it forces the arrow over them.
std::optional<Qt::CursorShape> shapeFor(int pointer) {
    switch (pointer) {
    case POINTER_ARROW:
        return Qt::ArrowCursor;
    case POINTER_HOURGLASS:
        return Qt::WaitCursor;
    case POINTER_ARROW_HOURGLASS:
        return Qt::BusyCursor;
    default:
        return std::nullopt;
    }
}

// An event type not named here, a mouse move for example, still reaches its object during a wait.
bool isUserInput(const QEvent& e) {
    switch (e.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        return e.spontaneous();  // the close box, not the program's own close()
    default:
        return false;
    }
}

// Swallows the user's input to every object of the application.
class InputGate : public QObject {
public:
    // Returning true ends the delivery, so the event is dropped rather than held back.
    bool eventFilter(QObject*, QEvent* e) override { return isUserInput(*e); }
};

}  // namespace

QtUiServices::QtUiServices() : inputGate_(std::make_unique<InputGate>()) {}

QtUiServices::~QtUiServices() {
    if (waits_ > 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(inputGate_.get());
    if (overriding_ && QApplication::instance() != nullptr)
        QApplication::restoreOverrideCursor();
}

void QtUiServices::setPointer(int pointer) {
    // Stored before the test for a QApplication, so pointer() gives the last value set even where
    // no cursor can be shown.
    pointer_ = pointer;
    // The pointer is a setting, not a stack: one override at most, replaced
    // or removed as the value changes.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const auto shape = shapeFor(pointer);
    if (!shape) {
        // Qt keeps override cursors on a stack, so this pops only what this object pushed.
        if (overriding_)
            QApplication::restoreOverrideCursor();
        overriding_ = false;
        return;
    }
    // A second setOverrideCursor would push another entry, and the single restore would then
    // uncover the older cursor. Setting 11, 13 and 0 in turn gives one push, one swap and one pop.
    if (overriding_)
        QApplication::changeOverrideCursor(QCursor(*shape));
    else
        QApplication::setOverrideCursor(QCursor(*shape));
    overriding_ = true;
}

void QtUiServices::processPendingMessages() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

void QtUiServices::beginWait() {
    // Waits nest, and only the outermost installs the filter.
    if (waits_++ == 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(inputGate_.get());
}

void QtUiServices::endWait() {
    // An endWait without its beginWait stops at 0, so the count never goes negative. From 2 the
    // count drops to 1 and the filter stays; from 1 it reaches 0 and the filter goes.
    if (waits_ == 0 || --waits_ > 0)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(inputGate_.get());
}

}  // namespace kaldu::platform
