// Splitting a Windows command line into its arguments, as the Microsoft C
// run-time does, so that command lines the system builds as text can be
// started as an argv vector. No shell is ever involved: the pieces are
// handed to the program as they are, nothing is expanded or interpreted.
//
// Rules: blanks and tabs separate arguments; double quotes group blanks into
// an argument and are removed; inside quotes "" is one literal quote;
// 2n backslashes before a quote give n backslashes (and the quote groups),
// 2n+1 give n backslashes and a literal quote; other backslashes are kept
// as they are, so "C:\VORSEP\x" passes untouched. The first argument (the
// program) ends at the first blank, or at its closing quote when quoted,
// with no backslash handling, as Windows reads program names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaldu::platform {

std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace kaldu::platform
