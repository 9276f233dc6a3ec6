// INI files read and updated in place with Windows semantics.
#include "platform/IniFile.h"

#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "platform/cp1252.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kaldu::platform {

namespace fs = std::filesystem;

namespace {

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// The views returned here and by the helpers below point into the text passed in, so they last no
// longer than the line they came from.
std::string_view trim(std::string_view s) noexcept {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// One pair is removed, and both ends must be the same quote: "'a'" in double quotes gives 'a' with
// its single quotes. The size test keeps a lone quote, which would otherwise match itself.
std::string_view unquote(std::string_view s) noexcept {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// NUL is refused along with the line ends.
bool hasLineBreak(std::string_view s) noexcept {
    return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

// headerName stops at the first "]", so a name holding one would read back shortened and
// findSection would miss it.
bool validSection(std::string_view s) noexcept {
    return !trim(s).empty() && !hasLineBreak(s) && s.find(']') == std::string_view::npos;
}

// keyEntry splits at the first "=" and skips lines that begin with "[" or ";". A key breaking
// these rules would be written but not found again. Blanks around the key are trimmed before the
// test, as they are on reading.
bool validKey(std::string_view k) noexcept {
    k = trim(k);
    return !k.empty() && !hasLineBreak(k) && k.find('=') == std::string_view::npos && k.front() != '[' &&
           k.front() != ';';
}

// The section name of a header line, or nullopt for other lines.
std::optional<std::string_view> headerName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    // A header without its closing bracket takes the rest of the line: "[Data" and "[ Data ] x"
    // both name the section "Data".
    return trim(close == std::string_view::npos ? line : line.substr(0, close));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> keyEntry(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // Later "=" signs belong to the value: "a = b=c" gives key "a" and value "b=c". Trimming comes
    // before unquoting, so blanks inside the quotes survive.
    return Entry{trim(line.substr(0, eq)), unquote(trim(line.substr(eq + 1)))};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// A text as it will read back from the file: names and values are checked
// on this form, since the conversion to the file's encoding is what reaches
// the disk.
std::string IniDocument::asWritten(std::string_view utf8) const {
    if (utf8_ && isWellFormedUtf8(utf8))
        return std::string(utf8);
    return cp1252ToUtf8(utf8ToCp1252(utf8));
}

// Text and line end are stored apart, so joining them again in text() gives back the input
// exactly. "a\r\nb" becomes "a" with CR LF and "b" with an empty end; a text that ends in a line
// break gets no extra empty line.
IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    bool firstEnd = true;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find_first_of("\r\n", start);
        if (at == std::string_view::npos) {
            doc.lines_.push_back({std::string(text.substr(start)), ""});
            break;
        }
        // CR LF must count as one end of two characters; taken singly it would yield an extra
        // empty line.
        const std::size_t endSize =
            (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        doc.lines_.push_back(
            {std::string(text.substr(start, at - start)), std::string(text.substr(at, endSize))});
        if (firstEnd)
            doc.lineEnd_ = doc.lines_.back().end;
        firstEnd = false;
        start = at + endSize;
    }
    return doc;
}

IniDocument IniDocument::fromBytes(std::string_view bytes) {
    // A file saved by an editor as UTF-8 may begin with the byte-order
    // mark: it is no part of the first line (else the first section header
    // would not be recognised), and the text after it is UTF-8.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        const std::string_view rest = bytes.substr(kByteOrderMark.size());
        const bool utf8 = isWellFormedUtf8(rest);
        // Bytes after the mark that are not UTF-8 are decoded as Windows-1252. The two flags are
        // kept apart so that bytes() can put the mark back while still encoding the body in
        // Windows-1252.
        IniDocument doc = parse(utf8 ? std::string(rest) : cp1252ToUtf8(rest));
        doc.byteOrderMark_ = true;
        doc.utf8_ = utf8;
        return doc;
    }
    return parse(cp1252ToUtf8(bytes));
}

std::optional<IniDocument> IniDocument::load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return fromBytes(bytes);
}

std::optional<IniDocument> IniDocument::loadOrNew(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // A missing file also sets ec, so the file type decides, not ec alone. A folder or other
    // non-regular entry gives nullopt, and so does a status that cannot be read; an absent file
    // gives the empty document.
    if (fs::exists(status))
        return fs::is_regular_file(status) ? load(file) : std::nullopt;
    if (ec && status.type() != fs::file_type::not_found)
        return std::nullopt;
    return IniDocument{};
}

// The wanted name goes through the same conversion as stored text, so a name whose characters the
// encoding changes is still found after set() wrote it. The index returned holds until a line is
// inserted or erased.
std::optional<std::size_t> IniDocument::findSection(std::string_view section) const {
    const std::string wanted = asWritten(trim(section));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (name && equalsNoCase(*name, wanted))
            return i;
    }
    return std::nullopt;
}

// Gives the index one past the section's last line: the next header, or the line count for the
// last section.
std::size_t IniDocument::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !headerName(lines_[i].text))
        ++i;
    return i;
}

std::optional<IniDocument::KeyLine> IniDocument::findKey(std::size_t header, std::string_view key) const {
    const std::string wanted = asWritten(trim(key));
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto entry = keyEntry(lines_[i].text);
        // The key and value are copied into KeyLine, so they stay valid when set() overwrites the
        // line they were read from.
        if (entry && equalsNoCase(entry->key, wanted))
            return KeyLine{i, std::string(entry->key), std::string(entry->value)};
    }
    return std::nullopt;
}

std::optional<IniDocument::KeyLine> IniDocument::findKey(std::string_view section,
                                                         std::string_view key) const {
    const auto header = findSection(section);
    if (!header)
        return std::nullopt;
    return findKey(*header, key);
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const auto found = findKey(section, key);
    if (!found)
        return std::nullopt;
    return found->value;
}

std::optional<std::string> IniDocument::rawValue(std::string_view section, std::string_view key) const {
    const auto found = findKey(section, key);
    if (!found)
        return std::nullopt;
    const std::string& line = lines_[found->index].text;
    // keyEntry accepted this line, so it has an "=" and find cannot fail. The first one is taken,
    // the same that ended the key.
    return line.substr(line.find('=') + 1);
}

std::string IniDocument::readBack(std::string_view value) const {
    const std::string written = asWritten(value);
    return std::string(unquote(trim(written)));
}

void IniDocument::insertLine(std::size_t at, std::string text) {
    // A last line without a line end gets one before a line goes after it.
    if (at > 0 && lines_[at - 1].end.empty())
        lines_[at - 1].end = lineEnd_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), lineEnd_});
}

bool IniDocument::addSection(std::string_view sectionText) {
    const std::string section = asWritten(sectionText);
    if (!validSection(section))
        return false;
    // An existing section is a success and its header keeps its spelling, so set() can call this
    // without checking first.
    if (findSection(section))
        return true;
    insertLine(lines_.size(), "[" + std::string(trim(section)) + "]");
    return true;
}

// All checks come before the first change, so a refusal leaves the document as it was. They run on
// the converted text because the conversion could alter characters. The value is stored as given:
// outer blanks or quotes go into the line and are stripped again by get().
bool IniDocument::set(std::string_view sectionText, std::string_view keyText, std::string_view valueText) {
    const std::string section = asWritten(sectionText), key = asWritten(keyText),
                      value = asWritten(valueText);
    if (!validSection(section) || !validKey(key) || hasLineBreak(value))
        return false;
    addSection(section);
    // addSection has just ensured the header exists, so the optional holds a value.
    const std::size_t header = *findSection(section);
    if (const auto found = findKey(header, key)) {
        // The key keeps the spelling found in the file, not the caller's; blanks around it are
        // dropped. The line's own end is not touched.
        lines_[found->index].text = found->key + "=" + std::string(value);
        return true;
    }
    // After the last non-blank line of the section, so blank lines that
    // separate it from the next section stay where they are.
    std::size_t at = sectionEnd(header);
    // With the header at 4, a key at 5, a blank line at 6 and the next header at 7, the search
    // starts at 7 and stops at 6, so the new key goes right after the old one. The lower bound
    // keeps it below the header when the section holds just blank lines.
    while (at > header + 1 && trim(lines_[at - 1].text).empty())
        --at;
    insertLine(at, std::string(trim(key)) + "=" + std::string(value));
    return true;
}

// One line is erased, the first match. If the section repeats the key further down, that later
// line is what get() finds from then on.
bool IniDocument::remove(std::string_view section, std::string_view key) {
    const auto found = findKey(section, key);
    if (!found)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->index));
    return true;
}

bool IniDocument::hasSection(std::string_view section) const {
    return findSection(section).has_value();
}

// Names come in file order, and a section that appears twice is listed twice, although lookups by
// name reach the first one.
std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> out;
    for (const Line& line : lines_)
        if (const auto name = headerName(line.text))
            out.emplace_back(*name);
    return out;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    const auto header = findSection(section);
    if (!header)
        return out;
    const std::size_t end = sectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i)
        if (const auto entry = keyEntry(lines_[i].text))
            out.emplace_back(entry->key);
    return out;
}

// Values are compared as get() reads them but copied raw, so a difference in quotes alone is no
// change, while a real change brings its quotes along. With before "A", after "B" and the flag
// set, a key holding "A" here becomes "B" and one holding "C" stays.
bool IniDocument::applyChanges(const IniDocument& before, const IniDocument& after, bool onlyWhereUnchanged) {
    bool changed = false;
    for (const std::string& section : after.sections()) {
        for (const std::string& key : after.keys(section)) {
            const auto was = before.get(section, key);
            if (after.get(section, key) == was)
                continue;
            const auto now = get(section, key);
            // For a key that before lacks, was is empty, so any value present here differs from it
            // and is kept.
            if (onlyWhereUnchanged && now && now != was)
                continue;  // changed here since: the later text stays
            const auto value = after.rawValue(section, key);
            // Setting an identical value would report a change that did not happen.
            if (rawValue(section, key) == value)
                continue;
            changed |= set(section, key, *value);
        }
    }
    return changed;
}

std::string IniDocument::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

std::string IniDocument::bytes() const {
    // The mark is added after encoding, since it is made of raw bytes and must not pass through
    // the Windows-1252 conversion.
    const std::string body = utf8_ ? text() : utf8ToCp1252(text());
    return byteOrderMark_ ? std::string(kByteOrderMark) + body : body;
}

bool IniDocument::save(const fs::path& file, std::string* why) const {
    return replaceFile(file, bytes(), why);
}

std::string readIniString(const fs::path& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    const auto doc = IniDocument::load(file);
    if (!doc)
        return std::string(defaultValue);
    // A key present with an empty value returns "" and not the default, because get() gives an
    // empty string rather than nullopt.
    if (auto value = doc->get(section, key))
        return *value;
    return std::string(defaultValue);
}

bool writeIniString(const fs::path& file, std::string_view section, std::string_view key,
                    std::string_view value) {
    // loadOrNew rather than load, so that a missing file starts an empty document, while an
    // unreadable one ends the call before save could replace it.
    auto doc = IniDocument::loadOrNew(file);
    if (!doc || !doc->set(section, key, value))
        return false;
    return doc->save(file);
}

}  // namespace kaldu::platform
