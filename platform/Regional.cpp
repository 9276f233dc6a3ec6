// Regional settings from the data root's regional.ini, Italian by default.
#include "platform/Regional.h"

#include "platform/DataRoot.h"
#include "platform/IniFile.h"

#include <charconv>

namespace kaldu::platform {

namespace {

constexpr const char* kSection = "Regional";

// The keys in file order, each with its setting, for both reading and
// saving; the country code (no text field) is the one number.
struct Key {
    const char* name;
    std::string RegionalSettings::*text;  // nullptr: countryCode
    bool quoted;                          // saved in quotes, so that a blank survives the trim on reading
};
constexpr Key kKeys[] = {
    {"Country", &RegionalSettings::country, false},
    {"CountryCode", nullptr, false},
    {"DecimalSeparator", &RegionalSettings::decimalSeparator, true},
    {"ThousandsSeparator", &RegionalSettings::thousandsSeparator, true},
    {"CurrencySymbol", &RegionalSettings::currencySymbol, true},
};

// The country code's text, or false when it is not a whole number.
bool readCode(const std::string& text, int& code) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), code);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

}  // namespace

std::filesystem::path regionalFile() {
    return DataRoot::current() / "regional.ini";
}

RegionalSettings RegionalSettingsFile::read() {
    RegionalSettings s;
    const auto doc = IniDocument::load(regionalFile());
    if (!doc)
        return s;
    for (const Key& k : kKeys) {
        const auto v = doc->get(kSection, k.name);
        if (!v || v->empty())
            continue;
        if (!k.text) {
            int code = 0;
            if (readCode(*v, code))
                s.countryCode = code;
        } else {
            s.*k.text = *v;
        }
    }
    return s;
}

bool RegionalSettingsFile::save(const RegionalSettings& s) {
    auto loaded = IniDocument::load(regionalFile());
    IniDocument doc = loaded ? std::move(*loaded) : IniDocument{};
    for (const Key& k : kKeys) {
        const std::string value = !k.text    ? std::to_string(s.countryCode)
                                  : k.quoted ? "\"" + s.*k.text + "\""
                                             : s.*k.text;
        if (!doc.set(kSection, k.name, value))
            return false;
    }
    return doc.save(regionalFile());
}

template <> RegionalSettingsStore& defaultService<RegionalSettingsStore>() {
    static RegionalSettingsFile file;
    return file;
}

}  // namespace kaldu::platform
