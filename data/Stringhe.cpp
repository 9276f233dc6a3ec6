// Reads the embedded string-resource file into its table.
#include "data/Stringhe.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace kaldu::data {

namespace {

// Cuts the text into lines and each line at its first tab, giving a map that is built on first use
// and then serves the lookups by number.
std::map<int, std::string> parse(std::string_view text) {
    std::map<int, std::string> table;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line end is still read: the rest becomes empty and the loop stops.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;

        const std::size_t tab = line.find('\t');
        int number = 0;
        const auto [next, ec] =
            std::from_chars(line.data(), line.data() + (tab == std::string_view::npos ? 0 : tab), number);
        // The digits must reach right up to the tab: "12 <TAB>x" stops at the blank and is
        // refused, as is "0<TAB>x".
        if (tab == std::string_view::npos || ec != std::errc{} || next != line.data() + tab || number <= 0)
            throw std::logic_error("stringhe.tsv line " + std::to_string(lineNumber) +
                                   ": expected number<TAB>text");
        if (!table.emplace(number, std::string(line.substr(tab + 1))).second)
            throw std::logic_error("stringhe.tsv line " + std::to_string(lineNumber) + ": number used twice");
    }
    return table;
}

}  // namespace

const std::map<int, std::string>& stringTable() {
    // If parse throws, the static stays unset and the next call parses again.
    static const std::map<int, std::string> table = parse(stringTableText());
    return table;
}

const std::string* stringResource(int number) {
    const auto& table = stringTable();
    const auto it = table.find(number);
    // The pointer leads into the static map, so callers must not free it.
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace kaldu::data
