// The message box of the windowed program: a QMessageBox showing plain text
// (never rich text, whatever the message holds) with the buttons, icon and
// default button of a Windows style number.
#pragma once

#include "platform/MessageBox.h"

#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace kaldu::platform {

class QtMessageBox : public MessageBoxService {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}

    int show(const std::string& text, const std::string& title, int style) override;

    // The box for a style, ready to exec; tests look at it without showing it.
    static std::unique_ptr<QMessageBox> build(const std::string& text, const std::string& title, int style,
                                              QWidget* parent = nullptr);
    // The Windows id of one of the box's buttons (0 for none of them).
    static int buttonId(const QMessageBox& box, const QAbstractButton* button);

private:
    QWidget* parent_;
};

}  // namespace kaldu::platform
