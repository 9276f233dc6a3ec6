// Reading and writing a string value of the registry (the system reads the
// version number it shows with LeggiRegistro: HKEY_USERS,
// ".DEFAULT\Software\Bresquala\Kaldu2000\Main", "Version").
#pragma once

#include "platform/Registry.h"

#include <string>

namespace kaldu::core {

// The text of a string value (REG_SZ) up to its first NUL, the whole stored
// text when it holds none; empty when the key or the value is missing or
// the value is of another type.
std::string LeggiRegistro(platform::RootKey hKey, const std::string& strPath, const std::string& strValue);

// Stores `strData` as a string value (with its terminating NUL), creating
// the key when missing. Nothing is reported.
void ScriviRegistro(platform::RootKey hKey, const std::string& strPath, const std::string& strValue,
                    const std::string& strData);

}  // namespace kaldu::core
