// The scripted modal runner.
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace kaldu::ui {

// Each run() takes the front of the queue filled by expect() only if its name equals the dialog's
// object name. A mismatch leaves that entry queued, so it can be reported here a second time as
// never opened.
ScriptedDialogs::~ScriptedDialogs() {
    for (const auto& e : expected_)
        ADD_FAILURE() << "dialog " << e.name << " was expected but never opened";
}

void ScriptedDialogs::expect(std::string name, Script script) {
    expected_.push_back({std::move(name), std::move(script)});
}

int ScriptedDialogs::run(QDialog& dialog) {
    const std::string name = dialog.objectName().toStdString();
    opened_.push_back(name);
    if (expected_.empty() || expected_.front().name != name) {
        ADD_FAILURE() << "unexpected dialog " << name
                      << (expected_.empty() ? std::string() : " (expected " + expected_.front().name + ")");
        dialog.reject();
        return QDialog::Rejected;
    }
    // The entry leaves the queue before its script runs, so a dialog opened from inside the script
    // re-enters run() and meets the next expectation.
    Expected e = std::move(expected_.front());
    expected_.pop_front();
    dialog.setResult(0);
    dialog.show();
    if (e.script)
        e.script(dialog);
    if (dialog.isVisible()) {
        ADD_FAILURE() << "dialog " << name << " left open by its script";
        dialog.reject();
    }
    return dialog.result();
}

}  // namespace kaldu::ui
