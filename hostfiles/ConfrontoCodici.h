// How the checks of imported data compare host codes in SQL: without
// regard to case and to trailing blanks, as the host's files were compared
// ("PE27 " names the same price list as "pe27"), while the NOCASE index of
// the indexed side stays in use.
//
// Every comparison of codes in these queries is made through the two
// functions below, so the rule lives here and nowhere else in this road.
#pragma once

#include <string>
#include <string_view>

namespace kaldu::hostfiles {

// An SQL condition true when the code in column `colonna` (a NOCASE column,
// whose index may serve the look-up) equals the code `valore` (any SQL
// expression: another column, a parameter). A Null on either side is never
// equal.
std::string CodiceUguale(std::string_view colonna, std::string_view valore);

// An SQL condition true when column `colonna` equals one of `quanti` bound
// codes, the parameters ?`primo` .. ?`primo + quanti - 1`; "0" (matches no
// row) when `quanti` is 0.
std::string CodiceTra(std::string_view colonna, int quanti, int primo = 1);

// An SQL expression of a code that is the same for every spelling the rule
// above takes as equal: for grouping and for keys built inside a query.
std::string ChiaveCodice(std::string_view espressione);

}  // namespace kaldu::hostfiles
