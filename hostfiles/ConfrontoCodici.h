// The key form of a host code inside a query, for the checks that group
// codes or key a set of rows once instead of looking each code up: the same
// text for every spelling that the storage rule for codes
// (storage/CodeMatch.h) takes as equal, letter case and trailing blanks
// aside. Comparisons of one code with another go through that rule.
#pragma once

#include <string>
#include <string_view>

namespace kaldu::hostfiles {

std::string ChiaveCodice(std::string_view espressione);

// The exact form, for the checks that compare codes exactly: blanks removed
// at both ends, a Null read as "", letter case counting. It is the value on
// which storage::trimmedOrder breaks its ties, so rows sorted by that order
// keep each key together.
std::string ChiaveCodiceEsatta(std::string_view espressione);

}  // namespace kaldu::hostfiles
