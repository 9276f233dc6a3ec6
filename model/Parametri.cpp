// The parameters holder.
#include "model/Parametri.h"

namespace kaldu::model {

std::shared_ptr<Parametri::ListaStampa> Parametri::ParametriPerLinea() {
    // A null list handed to the setter is likewise replaced by a new empty one here.
    if (!perLinea_)
        perLinea_ = std::make_shared<ListaStampa>();
    return perLinea_;
}

std::shared_ptr<ParametriStampa> Parametri::Stampa(const std::string& Linea) {
    return ParametriPerLinea()->Item(Linea);
}

// The argument Linea is the key; the object's own Linea field is neither read nor set.
void Parametri::Stampa(const std::string& Linea, std::shared_ptr<ParametriStampa> vNewValue) {
    auto lista = ParametriPerLinea();
    if (lista->Contains(Linea))
        lista->Remove(Linea);
    lista->Add(std::move(vNewValue), Linea);
}

}  // namespace kaldu::model
