// The shell's customer window as the list of customers found opens it. In
// change mode (MODIFICA with a serial) it shows the customer's stored row,
// read-only. Creating a customer is not part of this system: opened
// without a serial it says so and hands back serial 0. A serial that no
// customer has, or whose row cannot be read, is said in the window too and
// hands back serial 0 as well: ClienteSerial is never a customer it did not
// show. Either way it leaves EsitoSchedaCliente 1 when it closes, so the
// list stays open.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QTableWidget;

namespace kaldu::ui {

class frmNewClient : public QDialog {
public:
    explicit frmNewClient(QWidget* parent = nullptr);

    std::int32_t ClienteSerial = 0;
    std::string Cliente;
    std::string ClienteCodice;
    std::string ClienteMastro;
    bool MODIFICA = false;
    // Why the customer's row could not be read; empty when it was, or when
    // no customer has the serial.
    std::string erroreLettura;

    // Fills the window from the fields above; runModal shows it.
    void carica();
    void done(int r) override;

    QLabel* Label1 = nullptr;
    QTableWidget* Scheda = nullptr;
};

}  // namespace kaldu::ui
