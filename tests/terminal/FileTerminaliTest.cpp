// Golden bytes of every terminal file of both variants on the two-company
// fixture, the layouts checked against the terminal template, and the
// rules of the company record on their own.
#include "TerminalFixture.h"
#include "data/Schemas.h"
#include "platform/Files.h"
#include "storage/FileLock.h"
#include "terminal/ParametriTerminale.h"
#include "terminal/Terminale.h"
#include "terminal/Tracciati.h"

namespace kaldu::terminal::test {
namespace {

// Runs the Denso and serial loads against a prepared fixture, then compares whole files with byte
// strings built by hand, so a shifted field, a wrong fill or a missing record end fails the
// comparison. The expected strings rely on pad, which fills with blanks or cuts to an exact byte
// count, so no test borrows the layouts it is checking. Further tests call the record composer and
// the conversion rules directly, without a load. The load tests share the TMP work folder of the
// fixture, where a later load replaces the files of an earlier one.
std::string pad(const std::string& s, std::size_t n) {
    std::string r = s;
    r.resize(n, ' ');
    return r;
}

// Ends each Denso record. Among the serial files expected here only R0bis.dat uses it: the others
// run fixed-length records together or end each record with a lone \r.
const std::string kCRLF = "\r\n";

class FileTerminaliTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        avvia("1");  // a terminal type that sends nothing
        aree();
    }
};

TEST_F(FileTerminaliTest, DensoFilesByteForByte) {
    const Esito e = CaricaTerminalinoDenso();
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    // The names are compared in order as well as by content. Company 02 has no colour rows, so no
    // R602.dat is expected.
    EXPECT_EQ(e.file, (std::vector<std::string>{"R0.dat", "R1.dat", "R201.dat", "R202.dat", "R3.dat",
                                                "R4.dat", "R601.dat", "R7.dat", "R8.dat"}));
    // Numbers are zero-filled text here and prices keep their decimal comma, so 12,50 goes out as
    // typed in 9 bytes. In R8.dat the sizes take 15 slots of 5 bytes and the unused ones are
    // underscores: three sizes leave 12 slots, hence 60 underscores, and one size leaves 14, hence
    // 70.
    struct Caso {
        const char* file;
        std::string bytes;
    } casi[] = {
        {"R0.dat", "01" + pad("ROSSI S.P.A.", 14) + "1001" + "0007" + "007" + "11" + "01501    " +
                       pad("", 42) + kCRLF + "02" + pad("Tessile", 14) + "0000" + "0005" + "009" + "01" +
                       "11501    " + pad("", 42) + kCRLF},
        {"R1.dat",
         "001" + pad("EXPORT", 11) + "USD  YD" + kCRLF + "002" + pad("ITA EUR", 11) + "EUR  MT" + kCRLF},
        {"R201.dat", "00200010010" + pad("12,50", 9) + kCRLF + "00200010010" + pad("3,125", 9) + kCRLF +
                         "09900020021" + pad("7", 9) + kCRLF},
        {"R202.dat", "00100030010" + pad("", 9) + kCRLF},
        {"R3.dat", "01000100"
                   "1"
                   "T1" +
                       pad("ART1 120", 30) + kCRLF +
                       "02000300"
                       " "
                       "T9" +
                       pad("DESCR TRE 2,5", 30) + kCRLF},
        {"R4.dat", "01000000012" + pad("NERO", 12) + kCRLF},
        {"R601.dat", "000100" + pad("BLU", 12) + "10" + kCRLF + "000100" + pad("ROSSO", 12) + "21" + kCRLF},
        {"R7.dat", "010001000" + pad("MIN 5", 10) + kCRLF},
        {"R8.dat", "01T1" + pad("S", 5) + pad("M", 5) + pad("L", 5) + std::string(60, '_') + kCRLF + "02T9" +
                       pad("U", 5) + std::string(70, '_') + kCRLF},
    };
    for (const auto& c : casi)
        EXPECT_EQ(file(c.file), c.bytes) << c.file;
    // The terminal type sends nothing; the question still comes.
    EXPECT_TRUE(transfer_.calls().empty());
    // Asserted rather than expected, because the next line indexes the first call and would read
    // past the end of an empty list.
    ASSERT_EQ(box_.calls().size(), 1u);
    EXPECT_EQ(box_.calls()[0].text, "Trasferimento Terminato.\rVuoi Caricare un altro Terminalino ?");
}

TEST_F(FileTerminaliTest, SerialCradleFilesByteForByte) {
    const Esito e = CaricaTerminalinoSeriale();
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    // Serials and prices are binary integers of the width given to le, and prices are in
    // hundredths: 12,50 becomes 1250 and 3,125 becomes 312, the tie going to the even neighbour.
    // R3.dat and R4.dat open each company's rows with a line such as @01, while R601.dat carries
    // its company in the name and has no such line.
    struct Caso {
        const char* file;
        std::string bytes;
    } casi[] = {
        {"R0.dat", "01" + pad("ROSSI S.P.A.", 14) + "1001" + le(7, 2) + "002" + "02" + pad("Tessile", 14) +
                       "0000" + le(5, 2) + "001"},
        {"R0bis.dat", "110        " + kCRLF + "011        " + kCRLF},
        {"R1.dat", "001" + pad("EXPORT", 11) + "USD  YD" + "002" + pad("ITA EUR", 11) + "EUR  MT"},
        {"R201.dat", le(2, 1) + le(100, 4) + "10" + le(1250, 4) + le(2, 1) + le(100, 4) + "10" + le(312, 4) +
                         le(99, 1) + le(200, 4) + "21" + le(700, 4)},
        {"R202.dat", le(1, 1) + le(300, 4) + "10" + le(0, 4)},
        {"R3.dat", "@01\r" + le(100, 4) + "1ART1 120\r" + "@02\r" + le(300, 4) + " DESCR TRE 2,5\r"},
        {"R601.dat", le(100, 4) + "10BLU\r" + le(100, 4) + "21ROSSO\r"},
        {"R4.dat", "@01\r" + le(12, 4) + "NERO\r"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(file(c.file), c.bytes) << c.file;
    EXPECT_EQ(e.file, (std::vector<std::string>{"R0.dat", "R0bis.dat", "R1.dat", "R201.dat", "R202.dat",
                                                "R3.dat", "R601.dat", "R4.dat"}));
}

TEST_F(FileTerminaliTest, OnlyThisLoadsFilesStayInTheWorkFolder) {
    // The first three names fit the pattern of a terminal file in mixed case and must be gone
    // after the load; altro.txt does not fit it and must survive.
    for (const char* vecchio : {"R601.dat", "R699.DAT", "r5.dat", "altro.txt"})
        root_.write(std::string(kCartellaDati) + "\\TMP\\" + vecchio, "old");
    // With a zero count this load writes no R601.dat, so the old one can disappear only by being
    // deleted, not by being overwritten.
    shell_.parametri["01"].CntArticoloColore = 0;
    const Esito e = CaricaTerminalinoDenso();
    EXPECT_TRUE(e.ok);
    // The lock file stays in the folder after the load has ended, so it belongs to the expected
    // listing.
    EXPECT_EQ(platform::Dir(std::string(kCartellaDati) + "\\TMP\\"),
              (std::vector<std::string>{"altro.txt", "R0.dat", "R1.dat", "R201.dat", "R202.dat", "R3.dat",
                                        "R4.dat", "R7.dat", "R8.dat", "terminale.lck"}));
    // The Null magazzino of company 02 and its empty sizes were written as blanks and counted.
    EXPECT_GE(e.nulli, 2);
}

// A host text holding line ends (a price-list header's description, which
// the sales areas copy) reaches the files with blanks in their place: each
// record keeps its length, and a reader that splits on line ends sees it
// whole.
TEST_F(FileTerminaliTest, LineEndsOfAHostTextBecomeBlanksInTheRecords) {
    // The two control characters become two blanks, so the text grows from the 7 bytes of "ITA
    // EUR" to 8 and the fill to 11 shrinks by one.
    ApriTerminale()->execute(
        "UPDATE AreeDiVendita SET Descrizione = 'ITA' || char(13, 10) || 'EUR' WHERE Codice = '002'");
    ASSERT_TRUE(CaricaTerminalinoDenso().ok);
    EXPECT_EQ(file("R1.dat"), "001" + pad("EXPORT", 11) + "USD  YD" + kCRLF + "002" + pad("ITA  EUR", 11) +
                                  "EUR  MT" + kCRLF);
    // Writes the same R1.dat again, now without record ends, where a stray line end in the text
    // would be just as misleading.
    ASSERT_TRUE(CaricaTerminalinoSeriale().ok);
    EXPECT_EQ(file("R1.dat"),
              "001" + pad("EXPORT", 11) + "USD  YD" + "002" + pad("ITA  EUR", 11) + "EUR  MT");
}

TEST(TracciatiTest, FixedLengthsAndFieldsOfTheTemplate) {
    // Lengths include the record end. For kDensoR0 the fields 2+14+4+4+3+2+9+42 make 80 bytes, and
    // CRLF brings them to 82. Layouts whose text runs up to a closing \r, such as kSerialeR4, have
    // no fixed length and are not listed.
    struct Caso {
        const Tracciato* t;
        int lunghezza;
    } casi[] = {{&kDensoR0, 82},      {&kDensoR1, 23},   {&kDensoR2, 22},  {&kDensoR3, 43},
                {&kDensoR4, 25},      {&kDensoR7, 21},   {&kDensoR8, 81},  {&kSerialeR0, 25},
                {&kSerialeR0bis, 13}, {&kSerialeR1, 21}, {&kSerialeR2, 11}};
    for (const auto& c : casi)
        EXPECT_EQ(LunghezzaRecord(*c.t), c.lunghezza) << c.t->nome;
    // Text goes out in Windows-1252, cut and filled on bytes; an integer
    // that does not fit is refused with its field named, the record left out.
    std::string out, errore;
    // The accented letter takes two bytes in UTF-8 but one in Windows-1252, so the cut at 11 bytes
    // must come after the conversion: converted first, the name keeps "CITT\xC0 DI CA"; cut first,
    // it would lose one more letter.
    EXPECT_TRUE(ComponiRecord(kDensoR1, {"7", "CITT\xC3\x80 DI CASTELLO", "EUR", "MT"}, out, errore));
    EXPECT_EQ(out, "7  CITT\xC0 DI CA"
                   "EUR  MT\r\n");
    // Emptied first, so that the check below proves the refused record left no partial bytes
    // behind.
    out.clear();
    // 256 is the first value past the 255 that one byte can hold.
    EXPECT_FALSE(ComponiRecord(kSerialeR2, {std::int64_t(256), std::int64_t(1), "1", "0", std::int64_t(0)},
                               out, errore));
    EXPECT_EQ(out, "");
    EXPECT_EQ(errore, "CodiceArea 256 does not fit its 1-byte field");
    // A number may arrive as text, but the whole text has to be numeric: 12A is refused, not
    // shortened to 12.
    EXPECT_FALSE(ComponiRecord(kSerialeR2, {std::int64_t(1), "12A", "1", "0", std::int64_t(0)}, out, errore));
    EXPECT_EQ(errore, "Serial '12A' does not fit its 4-byte field");
    // An alphanumeric colour holding the bytes that end a record is written
    // with blanks in their place, so each record stays one record.
    out.clear();
    EXPECT_TRUE(ComponiRecord(kDensoR4, {"01", "000000012", "N\rE\nR\tO\x1b"}, out, errore));
    EXPECT_EQ(out, "01000000012" + pad("N E R O ", 12) + kCRLF);
    out.clear();
    // The field has no fixed width, so the blank that replaces the final \n stays in the record,
    // just before the \r that closes it.
    EXPECT_TRUE(ComponiRecord(kSerialeR4, {std::int64_t(12), "N\rERO\n"}, out, errore));
    EXPECT_EQ(out, le(12, 4) + "N ERO \r");
    // Every text field of every layout writes each control character as a
    // blank: the record keeps its length, and holds no byte that ends a
    // record but its own end.
    for (const Tracciato* t : Tracciati()) {
        std::vector<Valore> conControlli, conBianchi;
        for (const auto& c : t->campi) {
            // Fixed fields take no value from the caller; adding one would shift all the values
            // after it onto the wrong fields.
            if (c.fisso)
                continue;
            const bool testo = c.formato == Formato::Testo;
            // Both texts are 9 bytes long, with a blank in the second wherever the first has a
            // control character. Composing both and comparing the records covers each layout
            // without spelling out its bytes.
            conControlli.push_back(testo ? Valore(std::string("A\r\nB\tC\x1b\x7f\x01"))
                                         : Valore(std::int64_t(1)));
            conBianchi.push_back(testo ? Valore(std::string("A  B C   ")) : Valore(std::int64_t(1)));
        }
        std::string attesi, scritti;
        ASSERT_TRUE(ComponiRecord(*t, conBianchi, attesi, errore)) << t->nome << ": " << errore;
        ASSERT_TRUE(ComponiRecord(*t, conControlli, scritti, errore)) << t->nome << ": " << errore;
        EXPECT_EQ(scritti, attesi) << t->nome;
    }
    // The Denso company record is the row of table Parametri.
    const std::string schema = data::schemaSql("terminal");
    // Fields with an empty name have no column in the table and are passed over.
    for (const auto& c : kDensoR0.campi)
        if (*c.nome) {
            // The four leading blanks tie the match to the start of a column definition, so a
            // longer column name with the same ending cannot satisfy it.
            EXPECT_NE(
                schema.find("    " + std::string(c.nome) + " TEXT(" + std::to_string(c.larghezza) + ")"),
                std::string::npos)
                << c.nome;
        }
}

TEST(ParametriTerminaleTest, RulesOfTheCompanyRecord) {
    // The name starts after the last trade word found, whatever its case and position, and is then
    // cut to 14 bytes. TESSITURA is not among those words, so it stays and "TESSITURA VERD" fills
    // the 14.
    EXPECT_EQ(NomeBreve("  LANIFICIO ROSSI S.P.A."), "ROSSI S.P.A.");
    EXPECT_EQ(NomeBreve("ROSSI FILATURA DI BIELLA"), "DI BIELLA");
    EXPECT_EQ(NomeBreve("FILATURA E LANIFICIO BIANCHI SPA"), "BIANCHI SPA");
    EXPECT_EQ(NomeBreve("FILATURA LANIFICIO X"), "X");
    EXPECT_EQ(NomeBreve("manifattura bianchi"), "bianchi");
    EXPECT_EQ(NomeBreve("TESSITURA VERDI E FIGLI SRL"), "TESSITURA VERD");

    // A tir of 0 gives 0 for both results whatever the rest. Otherwise tipo 1 stands apart, while
    // 0 and 3 give the same results, and nr changes only the F3 code.
    struct F3 {
        const char* tir;
        const char* nr;
        int tipo;
        const char* f3;
        const char* flag;
    } f3[] = {{"0", "1", 1, "0", "0"}, {"1", "0", 1, "9", "1"}, {"1", "0", 0, "7", "2"},
              {"1", "1", 1, "A", "1"}, {"1", "1", 0, "3", "2"}, {"1", "1", 3, "3", "2"}};
    for (const auto& c : f3) {
        EXPECT_EQ(CodiceF3(c.tir, c.nr, std::int16_t(c.tipo)), c.f3);
        EXPECT_EQ(FlagTirelle(c.tir, std::int16_t(c.tipo)), c.flag);
    }

    // The result is three digits without the comma, filled with zeros on the right: 1,5 gives 150
    // and 12,5 gives 125, not 1250. Text that is not a number gives 000.
    struct Q {
        const char* in;
        const char* out;
    } q[] = {{"1,5", "150"}, {"2", "200"}, {"0,25", "025"}, {"12,5", "125"}, {"abc", "000"}, {"", "000"}};
    for (const auto& c : q)
        EXPECT_EQ(QuantitaTirelle(c.in), c.out) << c.in;
    // One digit, the three digits of the quantity (150), one more digit, then blanks up to 9
    // bytes: the same field that company 01 has in R0.dat.
    EXPECT_EQ(Filler(0, "1,5", "1"), "01501    ");

    // The description gives way so that the minimum fits in 30 bytes: " 120" takes 4, leaving 26
    // of the 27 letters and blanks. The minimum is read with a decimal point and written with the
    // Italian comma, so 2.5 shows as 2,5 while 2,5 is read only as far as 2. Zero, negative, empty
    // or unreadable minimums add nothing.
    struct D {
        std::string descrizione, minimo, out;
    } d[] = {
        {"TWEED LANA MERINO EXTRAFINE", "120", "TWEED LANA MERINO EXTRAFIN 120"},
        {"TWEED", "0", "TWEED"},
        {"TWEED   ", "", "TWEED"},
        {"TWEED", "2.5", "TWEED 2,5"},
        {"TWEED", "2,5", "TWEED 2"},
        {"TWEED", "abc", "TWEED"},
        {"TWEED", "-3", "TWEED"},
        {std::string(30, 'X'), "5", std::string(28, 'X') + " 5"},
        {"ABCDEFGHIJ", "3", "ABCDEFGHIJ 3"},
    };
    for (const auto& c : d)
        EXPECT_EQ(DescrizioneConMinimo(c.descrizione, c.minimo, core::kItalian), c.out)
            << c.descrizione << "/" << c.minimo;
}

// What stands in the way of a load is named: another station's hold on the
// work folder is worth a retry, a lock file that cannot be made is not, and
// a read-only file is left as it is with its reason.
TEST_F(FileTerminaliTest, ALoadThatCannotWriteSaysWhatStandsInTheWay) {
    namespace fs = std::filesystem;
    const auto cartella = platform::resolvePath(std::string(kCartellaDati) + "\\TMP");
    fs::create_directories(cartella);
    const auto errori = [](const Esito& e) {
        std::string tutti;
        for (const auto& x : e.errori)
            tutti += x + "\n";
        return tutti;
    };
    {
        SCOPED_TRACE("held by another station");
        // Holds the lock until the end of this block, so the load runs against it and the
        // following cases do not.
        storage::FileLock altra(cartella / "terminale", storage::FileLock::Mode::Exclusive, false);
        const Esito e = CaricaTerminalinoDenso();
        EXPECT_FALSE(e.ok);
        EXPECT_NE(errori(e).find("another station is writing"), std::string::npos) << errori(e);
    }
    // The file left by the lock has to go, or the directory of the same name could not be created.
    fs::remove(cartella / "terminale.lck");
    {
        SCOPED_TRACE("a lock file that cannot be made");
        // A directory under the lock's name makes opening it as a file fail for a reason that
        // waiting cannot cure.
        fs::create_directory(cartella / "terminale.lck");
        const Esito e = CaricaTerminalinoDenso();
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(errori(e).find("another station"), std::string::npos) << errori(e);
        EXPECT_NE(errori(e).find("Is a directory"), std::string::npos) << errori(e);
        fs::remove(cartella / "terminale.lck");
    }
    {
        SCOPED_TRACE("a read-only file");
        root_.write(std::string(kCartellaDati) + "\\TMP\\R3.dat", "old");
        fs::permissions(cartella / "R3.dat", fs::perms(0444));
        const Esito e = CaricaTerminalinoDenso();
        EXPECT_FALSE(e.ok);
        EXPECT_NE(errori(e).find("read-only"), std::string::npos) << errori(e);
        // Replacing a file by renaming or deleting it needs write permission on the folder only,
        // so the content and the mode are both checked, not just the reported error.
        EXPECT_EQ(root_.read(std::string(kCartellaDati) + "\\TMP\\R3.dat"), "old");
        EXPECT_EQ(fs::status(cartella / "R3.dat").permissions(), fs::perms(0444));
    }
}

TEST(PrezzoInCentesimiTest, ExactDecimalArithmeticHalfToEven) {
    struct Caso {
        const char* testo;
        // Empty means the text is no number or its cents exceed 32 bits; blank text is a price of
        // 0 instead. Ties go to the even cent: 312.5 gives 312 and 313.5 gives 314, but 3,1251 is
        // past the tie and gives 313. The largest price is 21474836,47, and one cent more is
        // refused.
        std::optional<std::int32_t> centesimi;
    } casi[] = {
        {"3,125", 312},
        {"3,135", 314},
        {"3,1251", 313},
        {"12,50", 1250},
        {"7", 700},
        {"", 0},
        {"   ", 0},
        {"1.234,5", 123450},
        {"-2,005", -200},
        {"0,015", 2},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"21474836,47", 2147483647},
        {"21474836,48", std::nullopt},
        {"1,005", 100},
        {"4,35", 435},
    };
    for (const auto& c : casi)
        EXPECT_EQ(PrezzoInCentesimi(c.testo, core::kItalian), c.centesimi) << c.testo;
}

}  // namespace
}  // namespace kaldu::terminal::test
