// Text helpers.
#include "core/Testi.h"

namespace kaldu::core {

std::string TroncaAlNull(std::string_view testo) {
    const std::size_t nul = testo.find('\0');
    // "ab", NUL, "cd" gives "ab"; a NUL in first place gives an empty text too.
    if (nul == std::string_view::npos)
        return {};
    return std::string(testo.substr(0, nul));
}

}  // namespace kaldu::core
