// Regional settings from the data root's regional.ini, Italian by default.
#include "platform/Regional.h"

#include "platform/DataRoot.h"
#include "platform/IniFile.h"

#include <charconv>

namespace kaldu::platform {

namespace {

constexpr const char* kSection = "Regional";

}  // namespace

std::filesystem::path regionalFile() {
    return DataRoot::current() / "regional.ini";
}

RegionalSettings regionalSettings() {
    RegionalSettings s;
    const auto doc = IniDocument::load(regionalFile());
    if (!doc)
        return s;
    auto text = [&](const char* key, std::string& field) {
        if (auto v = doc->get(kSection, key); v && !v->empty())
            field = *v;
    };
    text("Country", s.country);
    text("DecimalSeparator", s.decimalSeparator);
    text("ThousandsSeparator", s.thousandsSeparator);
    text("CurrencySymbol", s.currencySymbol);
    if (auto v = doc->get(kSection, "CountryCode")) {
        int code = 0;
        const auto r = std::from_chars(v->data(), v->data() + v->size(), code);
        if (r.ec == std::errc{} && r.ptr == v->data() + v->size())
            s.countryCode = code;
    }
    return s;
}

bool saveRegionalSettings(const RegionalSettings& s) {
    auto loaded = IniDocument::load(regionalFile());
    IniDocument doc = loaded ? std::move(*loaded) : IniDocument{};
    auto quoted = [](const std::string& v) { return "\"" + v + "\""; };
    const bool ok = doc.set(kSection, "Country", s.country) &&
                    doc.set(kSection, "CountryCode", std::to_string(s.countryCode)) &&
                    doc.set(kSection, "DecimalSeparator", quoted(s.decimalSeparator)) &&
                    doc.set(kSection, "ThousandsSeparator", quoted(s.thousandsSeparator)) &&
                    doc.set(kSection, "CurrencySymbol", quoted(s.currencySymbol));
    return ok && doc.save(regionalFile());
}

}  // namespace kaldu::platform
