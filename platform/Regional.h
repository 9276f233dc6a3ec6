// The regional settings the system checks before the warehouse link and
// uses to read and write numbers: country, decimal and thousands separators,
// currency symbol. Read from <root>/regional.ini, section [Regional]:
//     Country=Italy
//     CountryCode=39
//     DecimalSeparator=,
//     ThousandsSeparator=.
//     CurrencySymbol=L.
// A missing file, key or empty value gives the Italian value shown. Values are trimmed,
// so a blank separator is written in quotes: ThousandsSeparator=" ".
#pragma once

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

// The file under the current data root.
std::filesystem::path regionalFile();

// The settings in force, read from the file each time.
RegionalSettings regionalSettings();

// Writes every setting to the file; false when it cannot be written.
bool saveRegionalSettings(const RegionalSettings& settings);

}  // namespace kaldu::platform
