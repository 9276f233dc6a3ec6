// The key form of a host code (ConfrontoCodici.h).
#include "hostfiles/ConfrontoCodici.h"

namespace kaldu::hostfiles {

std::string ChiaveCodice(std::string_view espressione) {
    return "upper(rtrim(" + std::string(espressione) + "))";
}

std::string ChiaveCodiceEsatta(std::string_view espressione) {
    return "ifnull(trim(" + std::string(espressione) + "), '') COLLATE BINARY";
}

}  // namespace kaldu::hostfiles
