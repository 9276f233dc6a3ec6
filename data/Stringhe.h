// The string resources of the user interface, by number: the Italian text V
// (1..9999) and its translation for language L at V + (L - 1) * 10000. The
// table comes from data/stringhe.tsv, embedded at build time.
#pragma once

#include <map>
#include <string>

namespace kaldu::data {

// The embedded file as it stands ("number<TAB>text" lines).
const char* stringTableText();

// Every resource by number, read once from the embedded file. A malformed
// line is a build mistake: it raises std::logic_error on first use.
const std::map<int, std::string>& stringTable();

// The text of resource `number`, or nullptr when there is none.
const std::string* stringResource(int number);

}  // namespace kaldu::data
