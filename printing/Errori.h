// The printing library's errors, one function per refusal, each raising the
// number the old run-time raised.
#pragma once

#include <string>

namespace kaldu::printing {

[[noreturn]] void erroreOverflow();                                // 6
[[noreturn]] void erroreSottoElementoMancante(int n);              // 380
[[noreturn]] void erroreImmagineMancante(const std::string& key);  // 5
[[noreturn]] void erroreStampaAnnullata();                         // 32755: the printer dialog was cancelled

}  // namespace kaldu::printing
