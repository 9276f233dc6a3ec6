// Busy pointer and pending messages through Qt.
#include "platform/qt/QtUiServices.h"

#include <QApplication>
#include <QCursor>
#include <optional>

namespace kaldu::platform {

namespace {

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

}  // namespace

QtUiServices::~QtUiServices() {
    if (overriding_ && QApplication::instance() != nullptr)
        QApplication::restoreOverrideCursor();
}

void QtUiServices::setPointer(int pointer) {
    pointer_ = pointer;
    // The pointer is a setting, not a stack: one override at most, replaced
    // or removed as the value changes.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const auto shape = shapeFor(pointer);
    if (!shape) {
        if (overriding_)
            QApplication::restoreOverrideCursor();
        overriding_ = false;
        return;
    }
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

}  // namespace kaldu::platform
