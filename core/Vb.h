// The text and number rules of VB that the system's procedures rely on,
// in one place: blank-only trimming, Val, CLng's rounding half to even,
// Format with digit patterns, and the regional conversions of CDbl/CStr.
//
// Text is UTF-8 inside the program; lengths and positions count characters,
// as VB's string functions do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldu::core {

// Separators of the regional settings. The system expects the Italian ones.
struct NumberFormat {
    char decimal = ',';
    char thousands = '.';
};
inline constexpr NumberFormat kItalian{};

// Blanks only (not tabs or line ends), like VB's Trim.
std::string Trim(std::string_view s);
// Trim without a copy: the part of `s` it would give.
std::string_view TrimView(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// Character-based slicing; positions from 1 as in VB.
std::size_t Len(std::string_view s);
std::string Left(std::string_view s, std::size_t n);
std::string Right(std::string_view s, std::size_t n);
std::string Mid(std::string_view s, std::size_t start, std::size_t n = std::string::npos);
std::string Space(std::size_t n);

// Val: the number at the start of a text, blanks skipped anywhere, '.' as
// decimal point whatever the regional settings, &H and &O prefixes; 0 when
// there is none. Never fails.
double Val(std::string_view s);

// Rounding to a whole number, an exact half to the even number.
double RoundHalfEven(double v);

// CLng / CInt of a number: rounds half to even; error 6 (overflow) out of range.
int32_t CLng(double v);
int16_t CInt(double v);

// CDbl of a text with the regional rules: decimal separator, thousands
// separators ignored, leading/trailing blanks, a sign, an exponent.
// Error 13 (type mismatch) when the text is not a number, error 6
// (overflow) when it is one beyond a double's range ("1e400"). IsNumeric
// says whether the text is a number, whatever its size.
double CDbl(std::string_view s, const NumberFormat& nf = kItalian);
int32_t CLng(std::string_view s, const NumberFormat& nf = kItalian);
int16_t CInt(std::string_view s, const NumberFormat& nf = kItalian);
bool IsNumeric(std::string_view s, const NumberFormat& nf = kItalian);

// Whether a Currency value (a whole count of ten-thousandths in 64 bits:
// -922.337.203.685.477,5808 to 922.337.203.685.477,5807) can hold the number
// written in `s` by the regional rules, rounded half to even to four
// decimals as Currency takes it; false for a text that is no number.
bool FitsCurrency(std::string_view s, const NumberFormat& nf = kItalian);

// CBool of a text: "True"/"False" in any capitals, or a number (0 false).
// Error 13 otherwise.
bool CBool(std::string_view s, const NumberFormat& nf = kItalian);

// CStr of a number: the shortest text that reads back the same (at most 15
// significant digits), with the regional decimal separator.
std::string CStr(double v, const NumberFormat& nf = kItalian);
std::string CStr(int64_t v);
// CStr of a Single (VB's four-byte number, as the stopwatch gives): its
// value to seven significant digits, written as CStr writes a number.
std::string CStrSingle(float v, const NumberFormat& nf = kItalian);

// Format with a numeric pattern made of '0' (digit always shown), '#'
// (digit when significant), ',' (thousands grouping) and '.' (decimal point):
// "000" gives at least three digits, "##0,000" groups by three. The output
// uses the regional separators.
std::string Format(double v, std::string_view pattern, const NumberFormat& nf = kItalian);
// Format of a text: a numeric text is formatted as its number; any other text
// comes back unchanged, as VB's Format does.
std::string Format(std::string_view text, std::string_view pattern, const NumberFormat& nf = kItalian);

}  // namespace kaldu::core
