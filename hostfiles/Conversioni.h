// The article conversions and the serial test of the collection files:
// fabric weight from grams per metre to ounces per yard, fabric height from
// centimetres to inches, and the value above which a colour serial marks a
// company that works with alphanumeric series.
#pragma once

#include <string>
#include <string_view>

namespace kaldu::hostfiles {

// "OZ." and the weight in ounces per yard of the two weights (grams per
// metre, read as VB's Val reads them); an empty text when both are 0. A
// weight with tenths is written as the two whole ounces around it ("4/5").
std::string PesoInOnce(std::string_view Peso, std::string_view Peso2);

// The two heights (centimetres) in whole inches with the inch mark: "59/63 \""
// for both, "59 \"" for one, an empty text when both are 0.
std::string AltezzaInPollici(std::string_view Altezza, std::string_view Altezza2);

// Serials above this value are alphanumeric series.
inline constexpr double kSogliaSerieAlfanumeriche = 800000;

// True when the serial, read as VB's Val reads it, is above the threshold;
// a number too large to be represented counts as above it, whatever its sign.
bool serialeAlfanumerico(std::string_view serial);

}  // namespace kaldu::hostfiles
