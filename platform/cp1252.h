// Windows-1252 text, the code page of the INI file and of every file
// exchanged with the host and the terminals, converted to and from UTF-8,
// which the program uses inside.
//
// All 256 bytes round-trip: the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number.
// A character without a Windows-1252 form becomes '?', and so does each
// byte of malformed UTF-8 (truncated, overlong, surrogate, out of range):
// an overlong form never decodes to the control character it spells, so a
// text checked for line breaks cannot gain one on the way to the disk.
// Both directions are table driven: loaders call them per field.
#pragma once

#include <string>
#include <string_view>

namespace kaldu::platform {

std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8);

// True when the text is well-formed UTF-8 (shortest forms, no surrogates).
bool isWellFormedUtf8(std::string_view text);

}  // namespace kaldu::platform
