/*
 * Raises the printing code's refusals as Error, each with a number and a message that, except for
 * the overflow, names the refused index or key; none returns, so a call can serve as a guard.
 */
#include "printing/Errori.h"

#include "platform/Error.h"

namespace kaldu::printing {

void erroreOverflow() {
    throw Error(errnum::Overflow, "Overflow: a position beyond the 32-bit range");
}

void erroreSottoElementoMancante(int n) {
    throw Error(errnum::InvalidPropertyValue, "Invalid property value: no sub-item " + std::to_string(n));
}

void erroreColonnaMancante(int n) {
    throw Error(errnum::InvalidPropertyValue, "Invalid property value: no column " + std::to_string(n));
}

void erroreImmagineMancante(const std::string& key) {
    throw Error(errnum::InvalidProcedureCall, "Element not found: no image \"" + key + "\"");
}

}  // namespace kaldu::printing
