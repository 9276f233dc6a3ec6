// INI files: Windows reading rules and in-place writing.
#include "platform/IniFile.h"
#include "tests/support/TempRoot.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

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

// CR, LF and CR LF each end a line; each line keeps its own end, a new line
// takes the file's first one, and a last line without an end gets one only
// when a line goes after it.
TEST_F(IniFileTest, EveryLineEndIsReadAndEachLineKeepsItsOwn) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // after NumeroCopie=5 and Nuova=x are written
    } cases[] = {
        {"CR only", "[GENERAL]\rLingua=3\rNumeroCopie=2\r", "[GENERAL]\rLingua=3\rNumeroCopie=5\rNuova=x\r"},
        {"LF only", "[GENERAL]\nLingua=3\nNumeroCopie=2\n", "[GENERAL]\nLingua=3\nNumeroCopie=5\nNuova=x\n"},
        {"mixed", "[GENERAL]\r\nLingua=3\rNumeroCopie=2\n; c\r\n",
         "[GENERAL]\r\nLingua=3\rNumeroCopie=5\n; c\r\nNuova=x\r\n"},
        {"no end on the last line", "[GENERAL]\rLingua=3\rNumeroCopie=2",
         "[GENERAL]\rLingua=3\rNumeroCopie=5\rNuova=x\r"},
        {"CR then CR LF", "[GENERAL]\r\r\nLingua=3\r\r\nNumeroCopie=2\r\n",
         "[GENERAL]\r\r\nLingua=3\r\r\nNumeroCopie=5\r\nNuova=x\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        EXPECT_EQ(readIniString(file_, "GENERAL", "Lingua"), "3");
        EXPECT_EQ(readIniString(file_, "GENERAL", "NumeroCopie"), "2");
        const auto doc = IniDocument::load(file_);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->sections(), std::vector<std::string>{"GENERAL"});
        EXPECT_EQ(doc->bytes(), c.before);  // read and written unchanged: the same bytes
        EXPECT_TRUE(writeIniString(file_, "GENERAL", "NumeroCopie", "5"));
        EXPECT_TRUE(writeIniString(file_, "GENERAL", "Nuova", "x"));
        EXPECT_EQ(bytes(), c.after);
    }
}

// A file read as UTF-8 (it begins with the byte-order mark) is written back
// as UTF-8 with its mark; a Windows-1252 file keeps every byte; a mark
// followed by text that is no UTF-8 is read as Windows-1252 and keeps its
// bytes too.
TEST_F(IniFileTest, EachEncodingIsWrittenBackAsItWasRead) {
    std::string all1252;
    for (int c = 0x80; c <= 0xFF; ++c)
        all1252 += char(c);
    struct Case {
        const char* name;
        std::string before;
        const char* nota;  // the value of Nota as read, UTF-8
        std::string after;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF[GENERAL]\r\nNota=\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\x91\r\n",
         "Łódź ő", "\xEF\xBB\xBF[GENERAL]\r\nNota=\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\x91\r\nK=\xC5\x81\r\n"},
        {"Windows-1252", "[GENERAL]\r\n; " + all1252 + "\r\nNota=Citt\xE0\r\n", "Città",
         "[GENERAL]\r\n; " + all1252 + "\r\nNota=Citt\xE0\r\nK=?\r\n"},
        {"a mark before Windows-1252", "\xEF\xBB\xBF[GENERAL]\r\nNota=Citt\xE0\r\n", "Città",
         "\xEF\xBB\xBF[GENERAL]\r\nNota=Citt\xE0\r\nK=?\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.before);
        EXPECT_EQ(readIniString(file_, "GENERAL", "Nota"), c.nota);
        EXPECT_EQ(IniDocument::load(file_)->bytes(), c.before);
        EXPECT_TRUE(writeIniString(file_, "GENERAL", "K", "Ł"));
        EXPECT_EQ(bytes(), c.after);
    }
}

TEST_F(IniFileTest, ReadBackIsWhatAReadGivesAfterTheWrite) {
    const IniDocument cp1252;
    const IniDocument utf8 = IniDocument::fromBytes("\xEF\xBB\xBF[GENERAL]\r\n");
    EXPECT_EQ(cp1252.readBack(" 1"), "1");
    EXPECT_EQ(cp1252.readBack(" "), "");
    EXPECT_EQ(cp1252.readBack("'x '"), "x ");
    EXPECT_EQ(cp1252.readBack("Łódź"), "?ód?");
    EXPECT_EQ(utf8.readBack("Łódź"), "Łódź");
}

// The changes between two texts of a file, set into the file as it is now:
// with onlyWhereUnchanged a key that another writer changed since keeps
// its later value.
TEST_F(IniFileTest, ApplyChangesSetsWhatChangedBetweenTwoTexts) {
    const auto before = IniDocument::parse("[GENERAL]\r\nA=1\r\nB=1\r\nC=1\r\nD=1\r\n[X]\r\nY=1\r\n");
    const auto after =
        IniDocument::parse("[GENERAL]\r\nA=2\r\nB=2\r\nC=1\r\nD=1\r\nE= 5\r\n[X]\r\nY=2\r\n[Z]\r\nW=1\r\n");
    struct Case {
        bool onlyWhereUnchanged;
        const char* now;
        const char* result;
    } cases[] = {
        {true, "[GENERAL]\r\nA=1\r\nB=9\r\nC=7\r\nD=1\r\n[X]\r\nY=1\r\n",
         "[GENERAL]\r\nA=2\r\nB=9\r\nC=7\r\nD=1\r\nE= 5\r\n[X]\r\nY=2\r\n[Z]\r\nW=1\r\n"},
        {false, "[GENERAL]\r\nA=1\r\nB=9\r\nC=7\r\nD=1\r\n[X]\r\nY=1\r\n",
         "[GENERAL]\r\nA=2\r\nB=2\r\nC=7\r\nD=1\r\nE= 5\r\n[X]\r\nY=2\r\n[Z]\r\nW=1\r\n"},
        {true, "", "[GENERAL]\r\nA=2\r\nB=2\r\nE= 5\r\n[X]\r\nY=2\r\n[Z]\r\nW=1\r\n"},  // a file gone
    };
    for (const Case& c : cases) {
        auto now = IniDocument::parse(c.now);
        EXPECT_TRUE(now.applyChanges(before, after, c.onlyWhereUnchanged));
        EXPECT_EQ(now.text(), c.result) << c.onlyWhereUnchanged << " " << c.now;
        EXPECT_FALSE(now.applyChanges(before, after, c.onlyWhereUnchanged));  // nothing left to set
    }
}

}  // namespace
}  // namespace kaldu::platform
