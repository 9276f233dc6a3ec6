// Registry string values.
#include "core/Registro.h"

#include "core/OnError.h"

namespace kaldu::core {

// Reads and writes registry strings with each platform call inside a step, so a standard exception
// ends there: a failed read returns an empty text, a failed write returns normally.
std::string LeggiRegistro(platform::RootKey hKey, const std::string& strPath, const std::string& strValue) {
    std::string risultato;
    SkipOnError err;  // an unreadable registry reads as a missing value
    err.step([&] {
        const auto valore = platform::queryValue(hKey, strPath, strValue);
        if (!valore || valore->type != platform::REG_SZ)
            return;
        // Data holding "2.1", a NUL and "x" reads as "2.1"; a leading NUL gives an empty text.
        const std::size_t nul = valore->data.find('\0');
        risultato = nul == std::string::npos ? valore->data : valore->data.substr(0, nul);
    });
    return risultato;
}

void ScriviRegistro(platform::RootKey hKey, const std::string& strPath, const std::string& strValue,
                    const std::string& strData) {
    SkipOnError err;
    err.step([&] { platform::setStringValue(hKey, strPath, strValue, strData); });
}

}  // namespace kaldu::core
