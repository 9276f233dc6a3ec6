// The desktop services of the windowed program: Qt's folder and file
// dialogs and QApplication::beep.
#pragma once

#include "platform/Desktop.h"

class QWidget;

namespace kaldu::platform {

class QtDesktop : public Desktop {
public:
    std::string chooseFolder(const std::string& title, const std::string& start) override;
    std::string chooseFile(const std::string& title, const std::string& start,
                           const std::string& filter) override;
    std::string chooseSaveFile(const std::string& title, const std::string& start,
                               const std::string& presetName, const std::string& filter) override;
    void beep() override;
};

}  // namespace kaldu::platform
