// The printing library's errors, one function per refusal, each raising the
// number the old run-time raised.
#pragma once

#include <string>

namespace kaldu::printing {

[[noreturn]] void erroreOverflow();                                // 6
[[noreturn]] void erroreSottoElementoMancante(int n);              // 380
[[noreturn]] void erroreColonnaMancante(int n);                    // 380
[[noreturn]] void erroreImmagineMancante(const std::string& key);  // 5

}  // namespace kaldu::printing
