// The list helpers of the archive windows.
#include "hostfiles/ListeVoci.h"

#include "core/Vb.h"

#include <cmath>
#include <limits>

namespace kaldu::hostfiles {

bool ListaVoci::contiene(const std::string& chiave) const {
    for (const auto& v : voci)
        if (v.chiave == chiave)
            return true;
    return false;
}

// The text is read as a number, rounded and written back, so leading zeros go: "0012" gives "12".
// A result that can't be shown is one blank, not an empty string.
std::string FormattaNumero(const std::string& testo) {
    if (core::Trim(testo).empty())
        return " ";
    const double v = core::RoundHalfEven(core::Val(testo));
    if (v == 0 || !std::isfinite(v) || v > std::numeric_limits<std::int32_t>::max() ||
        v < std::numeric_limits<std::int32_t>::min())
        return " ";  // 0, or a number a 32-bit whole number cannot hold (an overflow skipped)
    return std::to_string(static_cast<std::int32_t>(v));
}

void AggiungiVoceLista(const std::string& testo, ListaVoci& lista) {
    if (core::Trim(testo).empty()) {
        lista.voci.clear();
        return;
    }
    constexpr std::size_t kGruppo = 20;
    // Mid counts characters from 1, hence the + 1: for k = 1 the code is characters 21 to 24 and
    // the numbers are 25 to 28, 29 to 34 and 35 to 40.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t inizio = k * kGruppo;
        const std::string codice = core::Trim(core::Mid(testo, inizio + 1, 4));
        if (codice.empty())
            continue;
        VoceLista voce;
        voce.chiave = "a" + std::to_string(k + 1);
        // The key comes from the group's position, not its code. A second text therefore can't
        // replace "a1" while the list holds it; a blank text must empty the list first.
        if (lista.contiene(voce.chiave))
            continue;
        voce.testo = codice;
        voce.sottoVoci = {FormattaNumero(core::Trim(core::Mid(testo, inizio + 5, 4))),
                          FormattaNumero(core::Trim(core::Mid(testo, inizio + 9, 6))),
                          FormattaNumero(core::Trim(core::Mid(testo, inizio + 15, 6)))};
        lista.voci.push_back(std::move(voce));
    }
}

}  // namespace kaldu::hostfiles
