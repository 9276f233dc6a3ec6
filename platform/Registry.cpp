// The registry file: keys as sections, values as typed hexadecimal bytes.
#include "platform/Registry.h"

#include "platform/DataRoot.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"

#include <array>
#include <charconv>

namespace kaldu::platform {

namespace {

// Ties a root's constant to the text that begins its section names in the file; rootKeyName
// searches this table.
struct RootName {
    RootKey key;
    const char* name;
};
constexpr std::array<RootName, 5> kRoots = {{
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
}};

// "HKEY_USERS\.DEFAULT\Software\..." with empty components dropped;
// empty when the root is unknown or the path cannot be a section name.
std::string sectionFor(RootKey root, std::string_view keyPath) {
    std::string out = rootKeyName(root);
    if (out.empty())
        return {};
    std::size_t start = 0;
    // Runs up to and including the path's size, so the last component is handled like the others.
    // "\Software\\Test\" under HKEY_USERS gives "HKEY_USERS\Software\Test", and an empty path
    // gives the root's name alone.
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        const std::string_view part = keyPath.substr(start, end - start);
        if (!part.empty()) {
            // A "]" would close the section header early and a line break would split it, so such
            // a path is refused rather than altered.
            if (part.find_first_of("]\r\n") != std::string_view::npos ||
                part.find('\0') != std::string_view::npos)
                return {};
            out += '\\';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

// The unnamed default value is written "@", as in .reg files.
std::string valueKey(std::string_view name) {
    return name.empty() ? std::string("@") : std::string(name);
}

// Accepts names that can stand before the "=" of an INI line and be read back unchanged. A leading
// ";" or "[" would look like a comment or a section, and blanks at the ends could be trimmed. The
// empty name is valid and means the default value.
bool validValueName(std::string_view name) {
    if (name == "@")
        return false;  // would be read back as the default value
    for (char c : name)
        if (c == '=' || c == '\r' || c == '\n' || c == '\0')
            return false;
    // The empty test comes first because front and back must not be called on an empty view.
    return name.empty() || (name.front() != ' ' && name.back() != ' ' && name.front() != ';' &&
                            name.front() != '[' && name.front() != '\t' && name.back() != '\t');
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Taken as unsigned so that bytes from 0x80 up shift to an index of 0 to 15: 0xAF becomes
    // "af".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// Reverses toHex, refusing the whole text on an odd length or a bad digit instead of returning
// partial bytes.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        const auto r = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        // Both characters must be consumed: "4g" parses as 4 but stops after one, so it is
        // refused.
        if (r.ec != std::errc{} || r.ptr != hex.data() + i + 2)
            return std::nullopt;
        out += static_cast<char>(v);
    }
    return out;
}

// With no document to load, an empty one takes its place: reads find nothing and writes start from
// scratch.
IniDocument loadRegistry() {
    auto doc = IniDocument::load(registryFile());
    return doc ? std::move(*doc) : IniDocument{};
}

}  // namespace

std::filesystem::path registryFile() {
    return DataRoot::current() / "registry.ini";
}

std::string rootKeyName(RootKey root) {
    for (const RootName& r : kRoots)
        if (r.key == root)
            return r.name;
    return {};
}

// A key exists if it has its own section or if a deeper key does, so a parent that was never
// created itself still opens.
bool openKey(RootKey root, std::string_view keyPath) {
    const std::string section = sectionFor(root, keyPath);
    if (section.empty())
        return false;
    // The closing backslash keeps "Soft" from matching "Software"; both sides are lowered because
    // key names compare without regard to case.
    const std::string prefix = asciiLower(section) + "\\";
    for (const std::string& s : loadRegistry().sections()) {
        if (equalsNoCase(s, section))
            return true;
        if (asciiLower(s).starts_with(prefix))
            return true;
    }
    return false;
}

bool createKey(RootKey root, std::string_view keyPath) {
    const std::string section = sectionFor(root, keyPath);
    if (section.empty())
        return false;
    IniDocument doc = loadRegistry();
    // An existing key is a success and the file is not rewritten.
    if (doc.hasSection(section))
        return true;
    return doc.addSection(section) && doc.save(registryFile());
}

// Stored text has the form type, colon, hex bytes. A missing colon, a bad type or bad hex gives
// nullopt, the same answer as a missing value.
std::optional<RegistryValue> queryValue(RootKey root, std::string_view keyPath, std::string_view name) {
    const std::string section = sectionFor(root, keyPath);
    if (section.empty() || !validValueName(name))
        return std::nullopt;
    const auto stored = loadRegistry().get(section, valueKey(name));
    if (!stored)
        return std::nullopt;
    const std::size_t colon = stored->find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    RegistryValue value;
    const auto r = std::from_chars(stored->data(), stored->data() + colon, value.type);
    // The number must fill the text before the colon, so "1x:00" and ":00" are both refused.
    if (r.ec != std::errc{} || r.ptr != stored->data() + colon)
        return std::nullopt;
    auto bytes = fromHex(std::string_view(*stored).substr(colon + 1));
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

bool setValue(RootKey root, std::string_view keyPath, std::string_view name, std::uint32_t type,
              std::string_view data) {
    const std::string section = sectionFor(root, keyPath);
    if (section.empty() || !validValueName(name))
        return false;
    // The whole file is loaded, changed in memory and saved again, and nothing is written when set
    // refuses.
    IniDocument doc = loadRegistry();
    if (!doc.set(section, valueKey(name), std::to_string(type) + ":" + toHex(data)))
        return false;
    return doc.save(registryFile());
}

bool setStringValue(RootKey root, std::string_view keyPath, std::string_view name, std::string_view text) {
    // The terminating null is stored as part of the data: "Hi" is kept as 486900, and queryValue
    // returns three bytes.
    std::string data(text);
    data.push_back('\0');
    return setValue(root, keyPath, name, REG_SZ, data);
}

bool setDwordValue(RootKey root, std::string_view keyPath, std::string_view name, std::uint32_t value) {
    // Lowest byte first, whatever the host's byte order: 258 is 0x102 and is stored as 02010000.
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return setValue(root, keyPath, name, REG_DWORD, data);
}

}  // namespace kaldu::platform
