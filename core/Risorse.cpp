// String resources, the message table and the reverse look-up of Italian texts.
#include "core/Risorse.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "data/Stringhe.h"

#include <map>

namespace kaldu::core {

namespace {

// Italian resources are numbered 1 to 9999; every other range is a translation.
constexpr int32_t kUltimoItaliano = 9999;

using IndiceTesti = std::map<std::string, int32_t, CaseInsensitiveLess>;

// Built by the first call and kept until the program ends, so the string table is walked once.
// Keys compare without regard to case, and where texts repeat, the first one met keeps its number.
const IndiceTesti& indiceItaliano() {
    static const IndiceTesti indice = [] {
        IndiceTesti i;
        for (const auto& [numero, testo] : data::stringTable())
            if (numero <= kUltimoItaliano)
                i.emplace(testo, numero);
        return i;
    }();
    return indice;
}

}  // namespace

std::optional<std::string> StringaRisorsa(int32_t numero) {
    const std::string* testo = data::stringResource(numero);
    if (!testo)
        return std::nullopt;
    return *testo;
}

void CaricaTabellaMessaggi() {
    auto& tabella = G().TabellaMessaggi;
    if (!tabella)
        tabella = std::make_shared<std::map<std::string, std::string, CaseInsensitiveLess>>();
    // emplace leaves a key that is already present alone, so an entry put there earlier wins and a
    // second call changes nothing.
    for (const auto& [testo, numero] : indiceItaliano())
        tabella->emplace(testo, std::to_string(numero));
}

std::optional<int32_t> NumeroInTabellaMessaggi(std::string_view testoItaliano) {
    const auto& tabella = G().TabellaMessaggi;
    if (!tabella)
        return std::nullopt;
    const auto it = tabella->find(Trim(testoItaliano));
    if (it == tabella->end())
        return std::nullopt;
    // Val takes the leading digits, so "120 x" gives 120; a number beyond 32 bits makes CLng throw
    // Overflow, which the caller has to expect.
    return CLng(Val(it->second));
}

std::optional<int32_t> NumeroRisorsaItaliana(std::string_view testoItaliano) {
    const auto& indice = indiceItaliano();
    const auto it = indice.find(Trim(testoItaliano));
    if (it == indice.end())
        return std::nullopt;
    return it->second;
}

}  // namespace kaldu::core
