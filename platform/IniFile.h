// INI files with the semantics of the Windows profile functions
// (GetPrivateProfileStringA / WritePrivateProfileStringA).
//
// - Section and key names are matched without regard to case; the first
//   section and the first key of a name win, as in Windows.
// - A value read is trimmed of blanks and of one pair of surrounding quotes
//   (double or single); a key present with an empty value reads as "".
// - A write replaces the key's line in place and keeps every other line
//   (comments, blank lines, order, other sections). A new key goes after the
//   last non-blank line of its section; a new section goes at the end.
// - The file is created when missing, but not its folder. It is written as a
//   whole to a temporary file beside it and renamed over it, so a reader
//   never sees half a file.
// - On disk the file is Windows-1252 with CR LF line ends (an existing
//   file's line ends are kept); in this API every text is UTF-8. A file
//   that begins with the UTF-8 byte-order mark is read as UTF-8 without it,
//   and written back in Windows-1252.
// - Names or values with a line break (and a key with "=", a section with
//   "]") are refused: they would write lines of their own into the file.
//
// Paths are host paths; callers resolve Windows paths with resolvePath first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::platform {

// The value of a key, or `defaultValue` when the file, the section or the
// key is missing.
std::string readIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue = {});

// Writes one key. False when the file cannot be read or written (its folder
// missing, no permission) or the names or value cannot be stored.
bool writeIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view value);

// An INI file held in memory as its lines, for callers that read or write
// several keys at once. readIniString/writeIniString are built on it.
class IniDocument {
public:
    // The file's content; nullopt when it is missing or cannot be read.
    static std::optional<IniDocument> load(const std::filesystem::path& file);
    // A document from UTF-8 text.
    static IniDocument parse(std::string_view utf8Text);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // False (and no change) when the names or the value cannot be stored.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // Removes a key's line; false when it was not there.
    bool remove(std::string_view section, std::string_view key);
    // Adds an empty section when none of that name exists; false for a bad name.
    bool addSection(std::string_view section);

    bool hasSection(std::string_view section) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // The whole text, UTF-8, with the document's line ends.
    std::string text() const;
    // Writes the file atomically in Windows-1252; false on failure.
    bool save(const std::filesystem::path& file) const;

private:
    struct KeyLine {
        std::size_t index;
        std::string key;
        std::string value;
    };
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<KeyLine> findKey(std::size_t header, std::string_view key) const;

    std::vector<std::string> lines_;
    std::string lineEnd_ = "\r\n";
};

}  // namespace kaldu::platform
