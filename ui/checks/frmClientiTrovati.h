// The list of the customers the customer search found
// (model/ClientiTrovati.h): a click picks a customer (and switches to its
// company), a double click picks it and closes (or, for one firm, opens its
// record), "Visualizza Anagrafico Cliente" opens the record of the customer
// picked, "Nuovo Cliente" the customer window in new-customer mode, "Nuova
// Ricerca" goes back with no customer. The opener reads the public fields.
// Each address shows whole: street, then postcode and town, wrapped in its
// column, its row as high as it needs.
#pragma once

#include "model/ClientiTrovati.h"

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace kaldu::ui {

class GrigliaSolaLettura;

class frmClientiTrovati : public QDialog {
public:
    explicit frmClientiTrovati(QWidget* parent = nullptr);

    std::int32_t ClienteSerial = 0;
    std::string Cliente;
    std::string ClienteMastro;
    std::string ClienteCodice;

    // The window's load: the heading and the grid from the search result of
    // RicercaClienteCorrente, read forward from where it stands.
    void carica();

    // What a click and a double click on data row `riga` (0 the first
    // customer) do.
    void clic(int riga);
    void doppioClic(int riga);

    GrigliaSolaLettura* Griglia = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // The rest of the grid's width follows its size.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool leggiRiga(int riga);
    void cambiaAzienda(int riga);
    void apriScheda();
    void nuovoCliente();
    void nuovaRicerca();
    void impostaLarghezze();

    std::unique_ptr<model::ElencoClientiTrovati> elenco_;
    int larghezzaIndirizzo_ = -1;  // the address column's width the rows were fitted to
};

}  // namespace kaldu::ui
