// The run log window: the whole of dwh.log after a warehouse load, read
// only, under the label "    Risultati", with a button Chiudi.
#pragma once

#include <QDialog>

namespace kaldu::ui {

class Log : public QDialog {
public:
    explicit Log(QWidget* parent = nullptr);
};

}  // namespace kaldu::ui
