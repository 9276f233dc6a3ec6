// The key form of a host code (ConfrontoCodici.h).
#include "hostfiles/ConfrontoCodici.h"

namespace kaldu::hostfiles {

std::string ChiaveCodice(std::string_view espressione) {
    return "upper(rtrim(" + std::string(espressione) + "))";
}

}  // namespace kaldu::hostfiles
