// Windows file-name wildcards: "*" any run of characters, "?" one
// character, matched without regard to case. As in Windows, "*.*" matches
// every name, a trailing ".*" also matches a name without extension
// ("x.*" matches "x"), and a trailing "." asks for names without extension
// ("Azienda*." matches "Azienda01" but not "Azienda01.mdb").
#pragma once

#include <string_view>

namespace kaldu::platform {

bool matchesWildcard(std::string_view name, std::string_view pattern);

// True when the text holds "*" or "?".
bool hasWildcard(std::string_view text) noexcept;

}  // namespace kaldu::platform
