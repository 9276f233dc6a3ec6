// The parameters holder the application object hands out: the general
// parameters of a company at an event and the print parameters of each of
// its product lines, filed by line code.
#pragma once

#include "model/KeyedList.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"

#include <memory>
#include <string>

namespace kaldu::model {

class Parametri {
public:
    using ListaStampa = KeyedList<ParametriStampa>;

    // The print parameters by line code; made empty on first access.
    std::shared_ptr<ListaStampa> ParametriPerLinea();
    void ParametriPerLinea(std::shared_ptr<ListaStampa> lista) { perLinea_ = std::move(lista); }

    std::shared_ptr<ParametriGenerali> Generali;  // none until a caller sets one

    // The print parameters filed under the line code, or none.
    std::shared_ptr<ParametriStampa> Stampa(const std::string& Linea);
    // Files the print parameters under the line code, in place of an entry
    // already filed there (the new one goes to the end).
    void Stampa(const std::string& Linea, std::shared_ptr<ParametriStampa> vNewValue);

private:
    std::shared_ptr<ListaStampa> perLinea_;
};

}  // namespace kaldu::model
