// Windows wildcard matching of file names.
#include "platform/Wildcard.h"

#include "platform/TextCase.h"

namespace kaldu::platform {

namespace {

// Plain glob with backtracking over the last "*".
bool glob(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; its place and the name position are kept for a later
            // retry.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character. For "a.b.mdb" against "*.mdb",
            // the try at the first dot fails on "b", and the star grows until ".mdb" fits at the
            // end.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty rest, so "abc**" matches "abc".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool hasWildcard(std::string_view text) noexcept {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (pattern.size() > 1 && pattern.ends_with(".*")) {
        if (glob(name, pattern))
            return true;
        // For "x.*" and "x" the first glob fails on the missing dot; this one compares "x" with
        // "x".
        return name.find('.') == std::string_view::npos && glob(name, pattern.substr(0, pattern.size() - 2));
    }
    // Without the dot test, "Azienda*" would also accept "Azienda01.mdb". A lone "." stays
    // literal.
    if (pattern.size() > 1 && pattern.back() == '.') {
        return name.find('.') == std::string_view::npos && glob(name, pattern.substr(0, pattern.size() - 1));
    }
    return glob(name, pattern);
}

}  // namespace kaldu::platform
