// The registry file: typed values read back exactly.
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace kaldu::platform {
namespace {

// Writes values under one registry key and reads them back, then checks which keys exist and which
// names are turned down. The last test goes past the registry calls and loads the file itself as
// an INI document, where a key is a section and a value is an entry in it. That is why characters
// with a meaning in INI text matter in key and value names.
constexpr const char* kMain = ".DEFAULT\\Software\\Bresquala\\Kaldu2000\\Main";

class RegistryTest : public test::TempRootTest {};

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypeAndBytes) {
    ASSERT_TRUE(setStringValue(HKEY_USERS, kMain, "Version", "2.1"));
    // setValue stores the bytes as given, while setStringValue adds a NUL, so "3.0" comes back as
    // three bytes and "2.1" as four.
    ASSERT_TRUE(setValue(HKEY_USERS, kMain, "NoNul", REG_SZ, "3.0"));
    ASSERT_TRUE(setDwordValue(HKEY_USERS, kMain, "Count", 0x01020304));
    // The explicit length keeps the leading NUL from ending the string. The "=" and the line feed
    // would break a plain INI line if written raw.
    ASSERT_TRUE(setValue(HKEY_USERS, kMain, "", REG_BINARY, std::string("\0\xFF=\n", 4)));

    struct Case {
        const char* name;
        std::uint32_t type;
        std::string data;
    } cases[] = {
        {"version", REG_SZ, std::string("2.1\0", 4)},  // the terminating NUL is kept
        {"NoNul", REG_SZ, "3.0"},
        {"COUNT", REG_DWORD, std::string("\x04\x03\x02\x01", 4)},
        {"", REG_BINARY, std::string("\0\xFF=\n", 4)},
    };
    for (const Case& c : cases) {
        // Other letter case and extra backslashes at both ends must still reach the key written as
        // kMain.
        const auto v = queryValue(HKEY_USERS, "\\.default\\SOFTWARE\\bresquala\\Kaldu2000\\Main\\", c.name);
        ASSERT_TRUE(v.has_value()) << c.name;
        EXPECT_EQ(v->type, c.type) << c.name;
        EXPECT_EQ(v->data, c.data) << c.name;
    }
}

TEST_F(RegistryTest, KeysAndMissingValues) {
    EXPECT_FALSE(openKey(HKEY_USERS, kMain));
    EXPECT_FALSE(queryValue(HKEY_USERS, kMain, "Version").has_value());
    ASSERT_TRUE(createKey(HKEY_USERS, kMain));
    EXPECT_TRUE(openKey(HKEY_USERS, kMain));
    EXPECT_TRUE(openKey(HKEY_USERS, ".DEFAULT\\Software"));  // a parent exists with its child
    // A parent matches only on whole path components, so the bare prefix "Soft" of "Software" is
    // no key.
    EXPECT_FALSE(openKey(HKEY_USERS, ".DEFAULT\\Soft"));
    EXPECT_FALSE(openKey(HKEY_LOCAL_MACHINE, kMain));
    EXPECT_FALSE(queryValue(HKEY_USERS, kMain, "Version").has_value());
    EXPECT_FALSE(setStringValue(0x12345678u, kMain, "Version", "1"));  // not a root key
    EXPECT_FALSE(setStringValue(HKEY_USERS, "a]b", "Version", "1"));
    EXPECT_FALSE(setStringValue(HKEY_USERS, kMain, "a=b", "1"));
}

// An overlong line feed or "[" in a key path or value name is written as
// "?": the file keeps one section with one value.
TEST_F(RegistryTest, MalformedNamesAddNoKeyOrValue) {
    // Decoded loosely, E0 80 8A gives 0x0A and C1 9B gives 0x5B, which would start a new line and
    // open a section.
    const std::string lf = "\xE0\x80\x8A", open = "\xC1\x9B";
    ASSERT_TRUE(
        setStringValue(HKEY_USERS, std::string(kMain) + lf + open + "HKEY_USERS", "V" + lf + "W", "x"));
    const auto doc = IniDocument::load(registryFile());
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->sections().size(), 1u);
    // One "?" stands for each malformed byte: three for the line feed and two for the bracket.
    EXPECT_EQ(doc->sections()[0], "HKEY_USERS\\" + std::string(kMain) + "?????HKEY_USERS");
    EXPECT_EQ(doc->keys(doc->sections()[0]), std::vector<std::string>{"V???W"});
}

}  // namespace
}  // namespace kaldu::platform
