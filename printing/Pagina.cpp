/*
 * Converts page margins from centimetres to twips and looks up a row's sub-item or an icon's
 * picture, raising an error for a missing one.
 */
#include "printing/Pagina.h"

#include "printing/Errori.h"
#include "printing/ProcedureStampa.h"

namespace kaldu::printing {

int32_t twipsDaCentimetri(double centimetri) {
    // 2.54 gives 1440; 1 gives 566.93, stored as 567.
    return arrotonda(centimetri * platform::TWIPS_PER_INCH / 2.54);
}

const std::string& ElementoElenco::SubItem(int n) const {
    if (n < 1 || std::size_t(n) > SubItems.size())
        erroreSottoElementoMancante(n);
    return SubItems[std::size_t(n) - 1];
}

const std::string& ElencoImmagini::Picture(const std::string& key) const {
    const auto it = Immagini.find(key);
    if (it == Immagini.end())
        erroreImmagineMancante(key);
    return it->second;
}

}  // namespace kaldu::printing
