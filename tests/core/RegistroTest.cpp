// Registry string values: with and without their NUL, other types, missing keys.
#include "core/Registro.h"
#include "platform/Registry.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <string>

namespace kaldu::core {
namespace {

using platform::HKEY_USERS;
// Checks that registry strings survive a write and a read, and that whatever cannot be read as a
// string comes back empty. Some values are stored through the platform layer directly, to create
// data that ScriviRegistro would not write, and are then read with LeggiRegistro.
constexpr const char* kChiave = ".DEFAULT\\Software\\Bresquala\\Kaldu2000\\Main";

class RegistroTest : public test::TempRootTest {};

TEST_F(RegistroTest, ReadsStringValuesUpToTheirNul) {
    ScriviRegistro(HKEY_USERS, kChiave, "Version", "2.0.13");
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, kChiave, "Version"), "2.0.13");
    // Key path and name without regard to case.
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, ".default\\SOFTWARE\\bresquala\\kaldu2000\\main", "VERSION"),
              "2.0.13");

    // Stored without a terminating NUL, so the reader must also accept the end of the data as the
    // end of the string.
    ASSERT_TRUE(platform::setValue(HKEY_USERS, kChiave, "SenzaNul", platform::REG_SZ, "3.1"));
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, kChiave, "SenzaNul"), "3.1");
    // The explicit length of 7 keeps the bytes after the embedded NUL; reading stops there and
    // gives "1.5".
    ASSERT_TRUE(
        platform::setValue(HKEY_USERS, kChiave, "Sporco", platform::REG_SZ, std::string("1.5\0xyz", 7)));
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, kChiave, "Sporco"), "1.5");
}

TEST_F(RegistroTest, AnythingButAStringValueReadsEmpty) {
    ASSERT_TRUE(platform::setDwordValue(HKEY_USERS, kChiave, "Numero", 7));
    // A number is not converted to text: the result is empty, not "7".
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, kChiave, "Numero"), "");
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, kChiave, "Manca"), "");
    EXPECT_EQ(LeggiRegistro(HKEY_USERS, "Software\\Nessuno", "Version"), "");
    EXPECT_EQ(LeggiRegistro(platform::HKEY_LOCAL_MACHINE, kChiave, "Version"), "");
}

TEST_F(RegistroTest, ScriviRegistroReplacesTheValue) {
    ScriviRegistro(HKEY_USERS, kChiave, "Version", "1");
    ScriviRegistro(HKEY_USERS, kChiave, "Version", "2");
    const auto valore = platform::queryValue(HKEY_USERS, kChiave, "Version");
    ASSERT_TRUE(valore);
    EXPECT_EQ(valore->type, platform::REG_SZ);
    // The raw data is two bytes long, because ScriviRegistro stores the terminating NUL with the
    // text.
    EXPECT_EQ(valore->data, std::string("2\0", 2));
}

}  // namespace
}  // namespace kaldu::core
