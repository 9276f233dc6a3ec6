// QMessageBox set up from a Windows message-box style.
#include "platform/qt/QtMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace kaldu::platform {

namespace {

QMessageBox::StandardButton standardFor(int id) {
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconFor(int icon) {
    switch (icon) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> QtMessageBox::build(const std::string& text, const std::string& title, int style,
                                                 QWidget* parent) {
    const MessageBoxStyle s = decodeStyle(style);
    auto box = std::make_unique<QMessageBox>(parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(withLineFeeds(text)));
    box->setWindowTitle(QString::fromStdString(title));
    box->setIcon(iconFor(s.icon));
    for (int id : s.buttonIds)
        box->addButton(standardFor(id));
    box->setDefaultButton(standardFor(s.defaultButton));
    // Escape answers Cancel where the box has it, OK on a box with OK alone,
    // as in Windows; other boxes must be answered with a button.
    if (s.buttons == MB_OK)
        box->setEscapeButton(QMessageBox::Ok);
    else if (box->button(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    // Windows shows system- and task-modal boxes above everything else.
    box->setWindowModality(Qt::ApplicationModal);
    if (s.modality != MB_APPLMODAL)
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

int QtMessageBox::buttonId(const QMessageBox& box, const QAbstractButton* button) {
    for (int id = IDOK; id <= IDNO; ++id) {
        const QAbstractButton* b = box.button(standardFor(id));
        if (b != nullptr && b == button)
            return id;
    }
    return 0;
}

int QtMessageBox::show(const std::string& text, const std::string& title, int style) {
    auto box = build(text, title, style, parent_);
    box->exec();
    const int id = buttonId(*box, box->clickedButton());
    if (id != 0)
        return id;
    // Closed without a button: what Windows answers for a closed box.
    const MessageBoxStyle s = decodeStyle(style);
    for (int b : s.buttonIds)
        if (b == IDCANCEL)
            return IDCANCEL;
    return s.buttons == MB_OK ? IDOK : s.defaultButton;
}

}  // namespace kaldu::platform
