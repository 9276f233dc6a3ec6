// The comparison of host codes in SQL (ConfrontoCodici.h).
//
// A range on the bare column lets SQLite seek its NOCASE index: every
// spelling equal to the code begins with the code trimmed and goes on with
// blanks, so it lies between the code and the code followed by blanks; the
// exact test on both sides trimmed then drops what else the range holds
// ("X\t" sorts between "X" and "X ").
#include "hostfiles/ConfrontoCodici.h"

namespace kaldu::hostfiles {

namespace {
// Longer than any code column of the company database.
constexpr std::string_view kBlanchi = "'                                '";
}  // namespace

std::string CodiceUguale(std::string_view colonna, std::string_view valore) {
    const std::string c(colonna);
    const std::string v = "rtrim(" + std::string(valore) + ")";
    return "(" + c + " >= " + v + " AND " + c + " <= " + v + " || " + std::string(kBlanchi) + " AND rtrim(" +
           c + ") = " + v + " COLLATE NOCASE)";
}

std::string CodiceTra(std::string_view colonna, int quanti, int primo) {
    if (quanti <= 0)
        return "0";
    std::string s = "(";
    for (int i = 0; i < quanti; ++i) {
        if (i > 0)
            s += " OR ";
        s += CodiceUguale(colonna, "?" + std::to_string(primo + i));
    }
    return s + ")";
}

std::string ChiaveCodice(std::string_view espressione) {
    return "upper(rtrim(" + std::string(espressione) + "))";
}

}  // namespace kaldu::hostfiles
