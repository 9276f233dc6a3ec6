// One line of a fair order as the order-entry window fills it, and the
// lines of one order. The lines live in memory only: nothing is written
// when a line is added or removed; Ordine::Registra stores them.
#pragma once

#include "model/KeyedList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kaldu::model {

class RigaOrdine {
public:
    // Series, number and line number of the order: the registration stores
    // the order's own series and number and the line's position instead.
    std::string serie;
    int32_t Numero = 0;
    int32_t riga = 0;

    std::string articolo;
    std::string colore;
    std::string SerieTipo;
    std::string CodiceCosto;
    std::string TipoColore;
    std::string UM;
    double Qta = 0;
    std::string prezzo;  // as typed: the registration converts it to a number
    // The price list that priced the line.
    std::string L_Collezione;
    std::string L_Raggr;
    std::string L_Divisa;
    std::string L_Um;
};

// The lines of one order in the order they were added. Add stores a copy,
// so a caller may fill one line object and add it again for every line.
// Item and Remove raise error 5 for an unknown key or position; a key
// already listed is 457 and leaves the list unchanged.
class RigheOrdine {
public:
    std::shared_ptr<RigaOrdine> Add(const RigaOrdine& riga, std::string_view sKey = {});
    std::shared_ptr<RigaOrdine> Item(const IndexKey& vntIndexKey) const {
        return linee_.ItemOrRaise(vntIndexKey);
    }
    int32_t Count() const noexcept { return linee_.Count(); }
    void Remove(const IndexKey& vntIndexKey) { linee_.Remove(vntIndexKey); }
    std::vector<std::shared_ptr<RigaOrdine>> NewEnum() const { return linee_.NewEnum(); }

    auto begin() const { return linee_.begin(); }
    auto end() const { return linee_.end(); }

private:
    KeyedList<RigaOrdine> linee_;
};

}  // namespace kaldu::model
