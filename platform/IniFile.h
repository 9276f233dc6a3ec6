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
// - The file is created when missing, but not its folder. It is replaced
//   whole through platform/ReplacementFile.h's replaceFile: a reader never
//   sees half a file, and the new file is on disk, its folder included,
//   when a save returns true. A file that is a symbolic link (to a file
//   inside the data root) keeps its link: the link's target is replaced in
//   its own folder. A file without any write bit (read-only) is not
//   replaced, as the profile functions refuse it.
// - CR, LF and CR LF each end a line. Every line keeps its own end when the
//   file is written again; a new line takes the file's first line end (CR LF
//   in a new file), so a line that is not changed keeps its bytes.
// - On disk the file is Windows-1252; in this API every text is UTF-8. A
//   file that begins with the UTF-8 byte-order mark is read as UTF-8 without
//   it and written back as UTF-8 with it, so that no character is lost (a
//   mark followed by bytes that are no UTF-8 is read as Windows-1252 and
//   written back so). All 256 bytes of Windows-1252 come back as they were:
//   a file read and written unchanged keeps its bytes.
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
    // The file's content as load() gives it, or an empty document when there
    // is no file; nullopt when it is there but cannot be read (a writer then
    // never replaces it blindly).
    static std::optional<IniDocument> loadOrNew(const std::filesystem::path& file);
    // A document from UTF-8 text; written in Windows-1252.
    static IniDocument parse(std::string_view utf8Text);
    // A document from the bytes of a file (see above for the encodings).
    static IniDocument fromBytes(std::string_view bytes);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // The value as it stands after "=" (blanks and quotes kept), for a caller
    // that copies a key to another document exactly.
    std::optional<std::string> rawValue(std::string_view section, std::string_view key) const;
    // What get() would give after set() of `value`: the text trimmed of
    // blanks and one pair of quotes, after the conversion to this file's
    // encoding.
    std::string readBack(std::string_view value) const;
    // False (and no change) when the names or the value cannot be stored.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // Removes a key's line; false when it was not there.
    bool remove(std::string_view section, std::string_view key);
    // Adds an empty section when none of that name exists; false for a bad name.
    bool addSection(std::string_view section);

    bool hasSection(std::string_view section) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // Sets here the keys whose values differ between `before` and `after`
    // (every section), with after's value as it stands. With
    // `onlyWhereUnchanged`, a key that holds here another value than
    // before's is left, so that a change made here since `before` is kept (a
    // key missing here is set: there is no later text to keep). A key that
    // `after` lacks is left. True when a key was set.
    bool applyChanges(const IniDocument& before, const IniDocument& after, bool onlyWhereUnchanged);

    // The whole text, UTF-8, with the document's line ends.
    std::string text() const;
    // The file's bytes in the document's encoding, with its byte-order mark.
    std::string bytes() const;
    // Writes the file atomically in the document's encoding (see above);
    // false on failure, with a one-line reason in `why` when given.
    bool save(const std::filesystem::path& file, std::string* why = nullptr) const;

private:
    struct Line {
        std::string text;
        std::string end;  // "\r\n", "\n", "\r", or "" for a last line without one
    };
    struct KeyLine {
        std::size_t index;
        std::string key;
        std::string value;
    };
    std::string asWritten(std::string_view utf8) const;
    std::optional<std::size_t> findSection(std::string_view section) const;
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<KeyLine> findKey(std::size_t header, std::string_view key) const;
    std::optional<KeyLine> findKey(std::string_view section, std::string_view key) const;
    void insertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";  // for new lines: the file's first line end
    bool byteOrderMark_ = false;
    bool utf8_ = false;  // the text after the mark is UTF-8
};

}  // namespace kaldu::platform
