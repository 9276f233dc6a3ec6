// INI files: Windows reading rules and in-place writing.
#include "platform/IniFile.h"
#include "tests/support/TempRoot.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kaldu::platform {
namespace {

class IniFileTest : public test::TempRootTest {
protected:
    std::filesystem::path file_ = root_.path() / "Kaldu.ini";

    void put(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string bytes() const {
        std::ifstream in(file_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(IniFileTest, ReadsAsWindowsDoes) {
    put("; settings\r\n"
        "[General]\r\n"
        "Lingua = 2 \r\n"
        "AppPath=\"C:\\VORSEP\\KALDU2000\"\r\n"
        "Quoted=' x '\r\n"
        "Half=\"x\r\n"
        "Empty=\r\n"
        "Blank= \r\n"
        "Citta=Citt\xE0\r\n"
        "lingua=9\r\n"
        "[Other]\r\n"
        "Lingua=3\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"GENERAL", "lingua", "2"},  // names without regard to case, first key wins
        {"general", "APPPATH", "C:\\VORSEP\\KALDU2000"},
        {"GENERAL", "Quoted", " x "},  // one pair of quotes, what they hold kept
        {"GENERAL", "Half", "\"x"},
        {"GENERAL", "Empty", ""},  // present but empty: not the default
        {"GENERAL", "Blank", ""},
        {"GENERAL", "Citta", "Città"},  // Windows-1252 on disk, UTF-8 here
        {"Other", "Lingua", "3"},
        {"GENERAL", "Missing", "dflt"},
        {"Missing", "Lingua", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readIniString(file_, c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(readIniString(root_.path() / "none.ini", "GENERAL", "Lingua", "d"), "d");
}

TEST_F(IniFileTest, WritesInPlaceKeepingEveryOtherLine) {
    put("; comment\r\n"
        "[GENERAL]\r\n"
        "Lingua=1\r\n"
        "; inside\r\n"
        "Azienda=001\r\n"
        "\r\n"
        "[Other]\r\n"
        "Key=v\r\n");
    EXPECT_TRUE(writeIniString(file_, "general", "LINGUA", " 2"));
    EXPECT_TRUE(writeIniString(file_, "General", "Nuova", "Città"));
    EXPECT_TRUE(writeIniString(file_, "Third", "K", "x"));
    EXPECT_EQ(bytes(), "; comment\r\n"
                       "[GENERAL]\r\n"
                       "Lingua= 2\r\n"
                       "; inside\r\n"
                       "Azienda=001\r\n"
                       "Nuova=Citt\xE0\r\n"
                       "\r\n"
                       "[Other]\r\n"
                       "Key=v\r\n"
                       "[Third]\r\n"
                       "K=x\r\n");
    EXPECT_EQ(readIniString(file_, "GENERAL", "Lingua"), "2");
}

TEST_F(IniFileTest, CreatesTheFileButNotItsFolder) {
    EXPECT_TRUE(writeIniString(file_, "GENERAL", "Lingua", "1"));
    EXPECT_EQ(bytes(), "[GENERAL]\r\nLingua=1\r\n");
    EXPECT_FALSE(writeIniString(root_.path() / "none" / "x.ini", "GENERAL", "Lingua", "1"));
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "none"));
}

TEST_F(IniFileTest, RefusesTextThatWouldAddLinesOfItsOwn) {
    put("[GENERAL]\nAppPath=C:\\x\n");
    EXPECT_FALSE(writeIniString(file_, "GENERAL", "Azienda", "1\r\n[GENERAL]\r\nAppPath=/etc"));
    EXPECT_FALSE(writeIniString(file_, "GEN]ERAL", "Azienda", "1"));
    EXPECT_FALSE(writeIniString(file_, "GENERAL", "A=B", "1"));
    EXPECT_FALSE(writeIniString(file_, "GENERAL", "", "1"));
    EXPECT_EQ(bytes(), "[GENERAL]\nAppPath=C:\\x\n");  // untouched, LF line ends kept
    EXPECT_TRUE(writeIniString(file_, "GENERAL", "Azienda", "7"));
    EXPECT_EQ(bytes(), "[GENERAL]\nAppPath=C:\\x\nAzienda=7\n");
}

// Overlong forms of a line feed, "[", "]" and "=" are malformed UTF-8: they
// are written as "?" and can add no line, section or key.
TEST_F(IniFileTest, MalformedTextIsWrittenAsQuestionMarksAndAddsNoLine) {
    put("[GENERAL]\r\nAppPath=C:\\x\r\n");
    const std::string lf = "\xE0\x80\x8A", open = "\xC1\x9B", close = "\xC1\x9D", eq = "\xC0\xBD";
    EXPECT_TRUE(
        writeIniString(file_, "GENERAL", "Azienda", "1" + lf + open + "X" + close + lf + "AppPath=/etc"));
    EXPECT_TRUE(writeIniString(file_, "GENERAL", "K" + eq + "V", "1"));
    EXPECT_TRUE(writeIniString(file_, "S" + close + lf + open + "GENERAL", "K", "2"));
    EXPECT_EQ(bytes(), "[GENERAL]\r\n"
                       "AppPath=C:\\x\r\n"
                       "Azienda=1?????X?????AppPath=/etc\r\n"
                       "K??V=1\r\n"
                       "[S???????GENERAL]\r\n"
                       "K=2\r\n");
    EXPECT_EQ(readIniString(file_, "GENERAL", "AppPath"), "C:\\x");
}

}  // namespace
}  // namespace kaldu::platform
