// The lines list of an order: copies in, errors of the keyed list out.
#include "model/RigaOrdine.h"

namespace kaldu::model {

std::shared_ptr<RigaOrdine> RigheOrdine::Add(const RigaOrdine& riga, std::string_view sKey) {
    auto copia = std::make_shared<RigaOrdine>(riga);
    if (sKey.empty())
        linee_.Add(copia);
    else
        linee_.Add(copia, sKey);
    return copia;
}

}  // namespace kaldu::model
