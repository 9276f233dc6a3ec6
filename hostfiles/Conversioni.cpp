// Weight and height conversions of the articles and the serial threshold.
#include "hostfiles/Conversioni.h"

#include "core/Vb.h"

#include <cmath>

namespace kaldu::hostfiles {

namespace {

// Rounded to one decimal the way formatting with "0000.0" and reading the
// text back rounds it.
double unDecimale(double v) {
    return core::CDbl(core::Format(v, "0000.0", core::kItalian), core::kItalian);
}

double onceDaGrammi(std::string_view grammiAlMetro) {
    return unDecimale(unDecimale(core::Val(grammiAlMetro) * 0.914) / 28.3493);
}

bool haDecimi(double once) {
    return unDecimale(once - std::floor(once)) * 10 != 0;
}

std::string intero(double v) {
    return core::CStr(static_cast<std::int64_t>(std::floor(v)));
}

void aggiungi(std::string& t, const std::string& pezzo) {
    if (!t.empty())
        t += ' ';
    t += pezzo;
}

}  // namespace

std::string PesoInOnce(std::string_view Peso, std::string_view Peso2) {
    const double w1 = onceDaGrammi(Peso), w2 = onceDaGrammi(Peso2);
    if (w1 == 0 && w2 == 0)
        return "";
    std::string t;
    if (w1 != 0) {
        t = intero(w1);
        if (haDecimi(w1))
            t += "/" + intero(w1 + 1);
    }
    // The second weight, when it has tenths, as the pair of its whole ounces
    // and the first weight's next one, smaller first.
    if (w2 != 0) {
        if (haDecimi(w2)) {
            const double a = std::floor(w2), b = std::floor(w1) + 1;
            aggiungi(t, intero(std::min(a, b)) + "/" + intero(std::max(a, b)));
        } else if (w1 == 0) {
            aggiungi(t, intero(w2));
        }
    }
    return "OZ." + core::Trim(t);
}

std::string AltezzaInPollici(std::string_view Altezza, std::string_view Altezza2) {
    const std::int32_t a1 = core::CLng(core::Val(Altezza) / 2.54);
    const std::int32_t a2 = core::CLng(core::Val(Altezza2) / 2.54);
    if (a1 == 0 && a2 == 0)
        return "";
    if (a1 != 0 && a2 != 0)
        return core::CStr(std::int64_t(a1)) + "/" + core::CStr(std::int64_t(a2)) + " \"";
    return core::CStr(std::int64_t(a1 != 0 ? a1 : a2)) + " \"";
}

bool serialeAlfanumerico(std::string_view serial) {
    const double v = core::Val(serial);
    return std::isinf(v) || v > kSogliaSerieAlfanumeriche;
}

}  // namespace kaldu::hostfiles
