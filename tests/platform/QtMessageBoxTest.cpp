// The Qt message box and busy pointer, built offscreen and never exec'd.
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtUiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace kaldu::platform {
namespace {

// Checks the message box's contents and the busy pointer against a real QApplication. Both tests
// call app() first, because Qt widgets and cursors need that object to exist. It is built on the
// first call and reused after, and its arguments are static because Qt keeps references to them.
QApplication& app() {
    static int argc = 1;
    static char name[] = "kaldu_platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

// Style 8464 is 8192 + 256 + 16. In the first case 256 makes the second button the default, but
// here there is only one button, so the default stays IDOK.
TEST(QtMessageBox, MapsStyleToButtonsIconAndDefault) {
    app();
    struct Case {
        int style;
        std::vector<int> buttons;
        QMessageBox::Icon icon;
        int defaultButton;
    } cases[] = {
        {4 + 256 + 4096, {IDYES, IDNO}, QMessageBox::NoIcon, IDNO},
        {8464, {IDOK}, QMessageBox::Critical, IDOK},
        {49, {IDOK, IDCANCEL}, QMessageBox::Warning, IDOK},
        {3 + 32 + 512, {IDYES, IDNO, IDCANCEL}, QMessageBox::Question, IDCANCEL},
        {2 + 64, {IDABORT, IDRETRY, IDIGNORE}, QMessageBox::Information, IDABORT},
    };
    for (const Case& c : cases) {
        auto box = QtMessageBox::build("<b>Testo</b> & altro", "Titolo", c.style);
        std::vector<int> ids;
        for (QAbstractButton* b : box->buttons())
            ids.push_back(QtMessageBox::buttonId(*box, b));
        // The order in which Qt lists the buttons depends on the platform's layout, so both lists
        // are sorted first.
        std::sort(ids.begin(), ids.end());
        std::vector<int> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << c.style;
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(QtMessageBox::buttonId(*box, box->defaultButton()), c.defaultButton) << c.style;
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QString("<b>Testo</b> & altro"));
        EXPECT_EQ(box->windowTitle(), QString("Titolo"));
    }
}

TEST(QtUiServices, HourglassIsOneOverrideCursor) {
    app();
    QtUiServices ui;
    ui.setPointer(POINTER_HOURGLASS);
    // Qt stacks override cursors. If this repeat pushed a second one, the single reset below would
    // leave it showing and overrideCursor() would not be null.
    ui.setPointer(POINTER_HOURGLASS);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(ui.pointer(), POINTER_HOURGLASS);
    ui.setPointer(POINTER_DEFAULT);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui.processPendingMessages();
}

}  // namespace
}  // namespace kaldu::platform
