// The shell's operators window: the operators of table Operatori (code,
// name), added and renamed through the operator dialog and deleted after a
// question. Each change is stored at once; a refused one is shown and the
// list is read again from the database.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace kaldu::ui {

class frmOperatori : public QDialog {
public:
    explicit frmOperatori(QWidget* parent = nullptr);

    // Reads the list again from the database.
    void carica();

private:
    void aggiungi();
    void modifica();
    void elimina();
    void esegui(const std::function<void()>& modifica);

    QTreeWidget* elenco_ = nullptr;
    QPushButton* modifica_ = nullptr;
    QPushButton* elimina_ = nullptr;
};

}  // namespace kaldu::ui
