// The modal runner of the window tests: every dialog a test expects is
// scripted in order (its object name and what to do with it: fill it,
// click, close). The runner shows the dialog, runs the script and returns
// the dialog's result; a dialog left open by its script is rejected and
// fails the test, and so does a dialog nobody expected (which is rejected
// at once instead of blocking the test). Scripts not used by the end of the
// test fail it too. Install it with ui::ScopedModalRunner.
#pragma once

#include "ui/common/Finestre.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kaldu::ui {

class ScriptedDialogs : public ModalRunner {
public:
    using Script = std::function<void(QDialog&)>;

    ~ScriptedDialogs() override;

    // The next dialog must be named `name`; `script` drives it.
    void expect(std::string name, Script script);
    int run(QDialog& dialog) override;

    // Names of the dialogs run, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    struct Expected {
        std::string name;
        Script script;
    };
    std::deque<Expected> expected_;
    std::vector<std::string> opened_;
};

// The child named `name` of type T; fails the test when there is none.
template <class T> T* child(const QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (c == nullptr)
        ADD_FAILURE() << "no control " << name << " in " << w.objectName().toStdString();
    return c;
}

}  // namespace kaldu::ui
