// The text rules of the XML file: both escapings, barcodes, commercial-
// variant codes, price numbers, the mobile company check and the line
// writer's count.
#include "mobile/EsportaXmlMobile.h"
#include "mobile/FileXml.h"
#include "mobile/TestoXml.h"
#include "platform/Error.h"
#include "storage/Value.h"

#include <gtest/gtest.h>

namespace kaldu::mobile {
namespace {

// XmlTestoSicuro works on characters, not bytes: the two bytes of an accented letter give a single
// blank. Apostrophe, ampersand, angle brackets and question mark become decimal references.
// Quotes, underscores, brackets, plus, minus and tabs each turn into one blank, so ")+" leaves
// two.
TEST(XmlTestoSicuro, KeepsLettersDigitsAndSomeSignsAndBlanksTheRest) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"L'Ulivo & Co.", "L&#39;Ulivo &#38; Co."},
        {"C\xC3\xB4te-d'Or", "C te d&#39;Or"},  // one blank for the accented letter, one for "-"
        {"Pizzo 100% seta", "Pizzo 100% seta"},
        {"a<b>c", "a&#60;b&#62;c"},
        {"\xC3\x9C", " "},
        {"x?y", "x&#63;y"},
        {",.:;/%@=", ",.:;/%@="},
        {"a\"b_c(d)+e\tf", "a b c d  e f"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlTestoSicuro(c.in), c.out) << c.in;
    EXPECT_EQ(XmlTestoSicuro(storage::Value()), "");
    EXPECT_EQ(XmlTestoSicuro(storage::Value(12.5)), "12,5");  // a number in its regional text form
    // 32767 characters is the longest text accepted. One more gives an empty result, not a
    // shortened one.
    EXPECT_EQ(XmlTestoSicuro(std::string(32767, 'a')), std::string(32767, 'a'));
    EXPECT_EQ(XmlTestoSicuro(std::string(32768, 'a')), "");
}

// Here characters outside ASCII survive as decimal references: bytes C3 B4 decode to 3 * 64 + 52 =
// 244. Tab, CR and LF each become one blank. A cut-off UTF-8 sequence and U+FFFF both end up as
// 65533, the replacement character.
TEST(XmlTestoComeLetto, ChangesOnlyWhatWouldBreakTheFile) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"AB-12_x (3)", "AB-12_x (3)"},
        {"a&b<c>d\"e'f", "a&#38;b&#60;c&#62;d&#34;e&#39;f"},
        {"C\xC3\xB4te \xE2\x82\xAC", "C&#244;te &#8364;"},
        {"tab\there\r\n", "tab here  "},
        {"\xF0\x9F\x98\x80", "&#128512;"},
        {std::string("bad\xC3", 4), "bad&#65533;"},
        {"\xEF\xBF\xBF", "&#65533;"},  // U+FFFF is no XML character
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlTestoComeLetto(c.in), c.out) << c.in;
}

// The length is a minimum, so "123" with length 2 stays whole. A numeric source is read as a
// number first: "01123" becomes 1123 and is then padded to eight digits.
TEST(PatternBarcode, PadsNumbersKeepsLongerOnesAndRefusesBadLengths) {
    struct Case {
        const char* lunghezza;
        const char* sorgente;
        const char* barcode;  // nullptr: the error below
        int errore = 0;
    } cases[] = {
        {"6", "123", "000123"},
        {"8", "01123", "00001123"},  // leading zeros of the source do not count
        {"2", "123", "123"},
        {" 5 ", "1", "00001"},
        {"3", "1A", "1A"},  // no number: unchanged
        {"", "1", nullptr, errnum::TypeMismatch},
        {" ", "1", nullptr, errnum::TypeMismatch},
        {"x", "1", nullptr, errnum::TypeMismatch},
        {"-1", "1", nullptr, errnum::InvalidProcedureCall},
    };
    for (const auto& c : cases) {
        // Built outside the try block: a bad length must not raise here, only when formatta is
        // called.
        const PatternBarcode p(c.lunghezza);
        if (c.barcode) {
            EXPECT_EQ(p.formatta(c.sorgente), c.barcode) << c.lunghezza << "/" << c.sorgente;
            continue;
        }
        try {
            p.formatta(c.sorgente);
            ADD_FAILURE() << "no error for length '" << c.lunghezza << "'";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.errore) << c.lunghezza;
        }
    }
}

// Each empty part still fills its place with one blank. The second part "01" shrinks to "1", while
// a lone "0" as first part stays.
TEST(CodiceVarComm, UpperCaseEscapedAndWithoutLeadingZeros) {
    EXPECT_EQ(CodiceVarComm("T", "01"), "T1");
    EXPECT_EQ(CodiceVarComm("t", "a"), "TA");
    EXPECT_EQ(CodiceVarComm("", ""), "  ");
    EXPECT_EQ(CodiceVarComm("0", "-"), "0 ");
}

TEST(PrezziTesto, ReadWithPointAndWrittenWithoutTrailingZeros) {
    EXPECT_DOUBLE_EQ(LeggiNumeroPrezzo("12,5"), 12.5);
    // Blanks are skipped even between digits, the comma is the decimal sign, and reading stops at
    // the "x".
    EXPECT_DOUBLE_EQ(LeggiNumeroPrezzo("  1 000,25x"), 1000.25);
    EXPECT_DOUBLE_EQ(LeggiNumeroPrezzo("abc"), 0);
    EXPECT_EQ(TestoNumeroPunto(17.5), "17.5");
    EXPECT_EQ(TestoNumeroPunto(17), "17");
    // The sum is slightly above 0.3 as a double; the text must round that remainder away.
    EXPECT_EQ(TestoNumeroPunto(0.1 + 0.2), "0.3");
    EXPECT_EQ(CodiceAnsiUltimo("@MAGG["), 91);
    EXPECT_EQ(CodiceAnsiUltimo("@x\\"), 92);
    EXPECT_EQ(CodiceAnsiPrimo("\xE2\x82\xAC"), 128);  // the euro sign's ANSI code
}

// Having a digit first is not enough: "00" is refused because its number is zero. A trailing blank
// is accepted, a leading one is not.
TEST(CodiceAziendaMobile, TwoCharactersANumberFirstAndNoPathCharacters) {
    for (const char* buono : {"01", "1A", "99", "1 "})
        EXPECT_TRUE(CodiceAziendaMobileValido(buono)) << buono;
    for (const char* cattivo : {"1", "001", "00", "AB", "", " 0", "1/", "1.", "1\\", "1-"})
        EXPECT_FALSE(CodiceAziendaMobileValido(cattivo)) << cattivo;
}

// Only lines that begin with "</" go uncounted, here "</A>" and "</", so six lines give 4.
// "<B>x</B>" counts although it also closes its element.
TEST(FileXml, CountsEveryLineButClosingOnesAndEndsLinesWithCrLf) {
    FileXml f;
    for (const char* r : {"<?xml?>", "<A>", "<B>x</B>", "</A>", "<", "</"})
        f.XmlScriviRiga(r);
    EXPECT_EQ(f.NumeroElement(), 4);
    EXPECT_EQ(f.testo(), "<?xml?>\r\n<A>\r\n<B>x</B>\r\n</A>\r\n<\r\n</\r\n");
    EXPECT_FALSE(f.fallito());
}

// Neither the constructor nor the write raises when the folder does not exist. The failure shows
// in fallito, and chiudi returns false.
TEST(FileXml, AFileThatCannotBeMadeIsReportedNotPutInPlace) {
    FileXml f(std::filesystem::path("/nonexistent-folder-of-kaldu"));
    f.XmlScriviRiga("<A>");
    EXPECT_TRUE(f.fallito());
    EXPECT_FALSE(f.chiudi("/nonexistent-folder-of-kaldu/kaldu.xml"));
}

}  // namespace
}  // namespace kaldu::mobile
