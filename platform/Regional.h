// The regional settings the system checks before the warehouse link and
// uses to read and write numbers: country, decimal and thousands separators,
// currency symbol. Read from <root>/regional.ini, section [Regional]:
//     Country=Italy
//     CountryCode=39
//     DecimalSeparator=,
//     ThousandsSeparator=.
//     CurrencySymbol=L.
// A missing file, key or empty value gives the Italian value shown. Values
// are trimmed, so a blank separator is written in quotes:
// ThousandsSeparator=" ". A replaceable service (platform/Service.h): the
// file is the default store; regionalSettings and saveRegionalSettings go
// through the current one.
#pragma once

#include "platform/Service.h"

#include <filesystem>
#include <string>

namespace kaldu::platform {

struct RegionalSettings {
    std::string country = "Italy";
    int countryCode = 39;
    std::string decimalSeparator = ",";
    std::string thousandsSeparator = ".";
    std::string currencySymbol = "L.";
};

class RegionalSettingsStore {
public:
    virtual ~RegionalSettingsStore() = default;
    // The settings in force.
    virtual RegionalSettings read() = 0;
    // Stores every setting; false when they cannot be stored.
    virtual bool save(const RegionalSettings& settings) = 0;
};

// The file under the current data root, read each time.
class RegionalSettingsFile : public RegionalSettingsStore {
public:
    RegionalSettings read() override;
    bool save(const RegionalSettings& settings) override;
};

// The file under the current data root.
std::filesystem::path regionalFile();

template <> RegionalSettingsStore& defaultService<RegionalSettingsStore>();  // the RegionalSettingsFile

inline RegionalSettings regionalSettings() {
    return service<RegionalSettingsStore>().read();
}
inline bool saveRegionalSettings(const RegionalSettings& settings) {
    return service<RegionalSettingsStore>().save(settings);
}
using ScopedRegionalSettings = ScopedService<RegionalSettingsStore>;

}  // namespace kaldu::platform
