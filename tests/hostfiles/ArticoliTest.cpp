// The article import: the weight and height conversions, the defaults and
// fixed texts, the store, size-code and minimum-cut rules, and the serial
// that must be a whole number.
#include "hostfiles/Conversioni.h"
#include "platform/Error.h"
#include "tests/hostfiles/HostFilesFixture.h"

namespace kaldu::hostfiles::test {
namespace {

using ArticoliTest = HostFilesTest;

// The expected strings pin the rounding as well as the format. 155 g/m is 141.73 g/yd, about
// 4.9995 oz: to one decimal that is a whole 5, so the text is OZ.5 and not OZ.4/5. With 223 as
// second weight, the second range starts one above the whole ounces of the first: 137 gives 4/5
// then 5/7, 155 gives 5 then 6/7, and a zero first weight leaves 1/7.
TEST(Conversioni, WeightInOuncesAndHeightInInches) {
    struct Case {
        const char *a, *b, *expected;
    };
    // 137 g/m: 125.2 g/yd, 4.4 oz; 155: 5.0 oz; 223: 7.2 oz; 306: 9.9 oz.
    const std::vector<Case> pesi = {
        {"137", "0000", "OZ.4/5"},  {"155", "", "OZ.5"},       {"0000", "0000", ""},
        {"    ", "abc", ""},        {"0000", "223", "OZ.1/7"}, {"137", "223", "OZ.4/5 5/7"},
        {"155", "223", "OZ.5 6/7"}, {"1 37", "155", "OZ.4/5"}, {"0000", "155", "OZ.5"},
        {"306", "0", "OZ.9/10"},
    };
    for (const auto& c : pesi)
        EXPECT_EQ(PesoInOnce(c.a, c.b), c.expected) << c.a << " " << c.b;
    // Centimetres over 2.54, rounded: 150 is 59.06 and gives 59, 160 is 62.99 and gives 63. With 1
    // and 3 the first rounds to 0 and drops out as a zero height does, leaving the 1 from 1.18.
    const std::vector<Case> altezze = {
        {"150", "160", "59/63 \""}, {"150", "000", "59 \""}, {"000", "160", "63 \""},
        {"000", "   ", ""},         {"1", "3", "1 \""},      {"X10", "000", ""},
    };
    for (const auto& c : altezze)
        EXPECT_EQ(AltezzaInPollici(c.a, c.b), c.expected) << c.a << " " << c.b;
}

// A test names the fields it varies and the rest keep these defaults. The empty weights and
// heights are what exercises the loader's own defaults.
struct Articolo {
    std::string codice = "ART1", serial = "000000123", magazzino = "S ", peso = "", peso2 = "", pesoOz = "";
    std::string altezza = "", altezza2 = "", altezzaYd = "", fra = "FRANCAIS", um = "MT";
};

std::string a300(const Articolo& a) {
    // Built at its full 30 bytes so that the unit opens the field and the size code closes it, at
    // 293 + 28 = 321, just before the C1 at 323.
    std::string um(30, ' ');
    um.replace(0, a.um.size(), a.um);
    um.replace(28, 2, "T3");
    // The percentage and composition pairs are six bytes apart from 95, so the sixth stands at 125
    // and 129, and its LA must come back as Comp6.
    return record(325, {{0, a.codice},     {18, a.serial},   {27, "DESCRIZIONE"}, {87, "FAM"},
                        {90, a.magazzino}, {92, "RF1"},      {95, "0050"},        {99, "CO"},
                        {125, "0050"},     {129, "LA"},      {131, a.peso},       {135, a.peso2},
                        {139, a.pesoOz},   {153, a.altezza}, {156, a.altezza2},   {159, a.altezzaYd},
                        {173, "ITALIANO"}, {263, a.fra},     {293, um},           {323, "C1"}});
}

// A1 has numbers to convert. A2 has none and must get zeros and one-blank texts. A3 brings the
// host's own texts, which win over the OZ.5 and 59 inches its numbers would give.
TEST_F(ArticoliTest, DefaultsConversionsAndFixedTexts) {
    file(
        "a300",
        a300({.codice = "A1", .peso = "137", .altezza = "150", .altezza2 = "000"}) + a300({.codice = "A2"}) +
            a300(
                {.codice = "A3", .peso = "155", .pesoOz = "HOST OZ", .altezza = "150", .altezzaYd = "HOST"}));
    const auto r = load("ImportaArticoli");
    EXPECT_TRUE(r.ok) << describe(r);
    // Blank weights and heights take their defaults without counting as refused values.
    EXPECT_EQ(r.valuesRefused, 0);
    EXPECT_EQ(
        rows("SELECT Articolo, Peso, Peso2, Peso_Oz, Altezza, Altezza2, Altezza_YD FROM Articoli ORDER BY "
             "Articolo"),
        "A1                |137 |0000|OZ.4/5|150|000|59 \";"
        "A2                |0000|0000| |000|000| ;"
        "A3                |155 |0000|HOST OZ       |150|000|HOST          ");
    // typeof tells an integer 123 from the text 000000123, and the lengths catch a change of width
    // that a trimmed text would hide.
    EXPECT_EQ(
        rows("SELECT Serial, typeof(Serial), trim(Descrizione), Famiglia, Raggr_Fisc, Perc1, Comp1, Comp6, "
             "UM, "
             "Codice_Cart, Cartella_Col_Spa, length(Nota1), length(Nota3), length(Descr_Famiglia), Cat_Merc, "
             "length(Titolo), Class_Art, length(Tar_dog) FROM Articoli WHERE rtrim(Articolo) = 'A1'"),
        "123|integer|DESCRIZIONE|FAM|RF1|0050|CO|LA|MT|C1| |79|79|30| |8|  |9");
}

TEST_F(ArticoliTest, StoreSizeCodeAndMinimumCutRules) {
    struct Magazzino {
        const char *field, *stored;
    };
    // A capital S in either position is stored where it stands; N, a small s and blanks all become
    // two blanks.
    const std::vector<Magazzino> magazzini = {
        {"S ", "S "}, {" S", " S"}, {"N ", "  "}, {"s ", "  "}, {"  ", "  "}};
    std::string bytes;
    for (std::size_t i = 0; i < magazzini.size(); ++i)
        bytes += a300({.codice = "M" + std::to_string(i),
                       .serial = std::to_string(i + 1),
                       .magazzino = magazzini[i].field,
                       .fra = i ? "01,50 CARTELLA" : "ABCDE"});
    file("a300", bytes);

    struct Azienda {
        const char* ragioneSociale;
        std::int16_t tipologia;
        const char *codiceTaglia, *taglioMinimo;
        std::int64_t refused;
    };
    const std::vector<Azienda> aziende = {
        {"LANIFICIO ROSSI", 3, "T3", "<null>", 0},
        {"Lanificio Rossi", 1, "  ", "<null>", 0},
        // The first record's "ABCDE" is no number: refused, the others read 1,50.
        {"Morandel s.p.a.", 0, "  ", "1.5", 1},
    };
    for (const auto& a : aziende) {
        SCOPED_TRACE(a.ragioneSociale);
        LoadContext context;
        context.ragioneSociale = a.ragioneSociale;
        context.tipologia = a.tipologia;
        const auto r = load("ImportaArticoli", context);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.valuesRefused, a.refused);
        // The one file is loaded once per company, so each load must replace the rows of the
        // previous one, or DISTINCT would return several values.
        EXPECT_EQ(rows("SELECT DISTINCT CodiceTaglia FROM Articoli"), a.codiceTaglia);
        // M0 is left out because its minimum cut is null for the last company too, which would add
        // a second DISTINCT row beside 1.5.
        EXPECT_EQ(rows("SELECT DISTINCT TaglioMinimo FROM Articoli WHERE rtrim(Articolo) <> 'M0'"),
                  a.taglioMinimo);
        EXPECT_EQ(rows("SELECT TaglioMinimo FROM Articoli WHERE rtrim(Articolo) = 'M0'"), "<null>");
        EXPECT_EQ(rows("SELECT trim(Cartella_Col_Fra) FROM Articoli WHERE rtrim(Articolo) = 'M1'"),
                  "01,50 CARTELLA");
    }
    for (std::size_t i = 0; i < magazzini.size(); ++i)
        EXPECT_EQ(rows("SELECT Magazzino FROM Articoli WHERE rtrim(Articolo) = 'M" + std::to_string(i) + "'"),
                  magazzini[i].stored)
            << magazzini[i].field;
}

TEST_F(ArticoliTest, ASerialThatIsNoWholeNumberIsRefusedNotZero) {
    struct Case {
        const char *serial, *stored;
    };
    const std::vector<Case> cases = {{"000001234", "1234"},   {"   42    ", "42"}, {"12AB", "<null>"},
                                     {"         ", "<null>"}, {"3E9", "<null>"},   {"-7", "-7"}};
    std::string bytes;
    for (std::size_t i = 0; i < cases.size(); ++i)
        bytes += a300({.codice = "S" + std::to_string(i), .serial = cases[i].serial});
    file("a300", bytes);
    const auto r = load("ImportaArticoli");
    EXPECT_TRUE(r.ok);
    // A refused serial costs the value and not the record: all six rows are written, three of them
    // with a null serial.
    EXPECT_EQ(r.written, std::int64_t(cases.size()));
    EXPECT_EQ(r.valuesRefused, 3);
    ASSERT_FALSE(r.reasons.empty());
    // Records count from 1, so the first refusal, 12AB at index 2, is record 3.
    EXPECT_EQ(r.reasons[0].record, 3);
    EXPECT_EQ(r.reasons[0].column, "Serial");
    EXPECT_EQ(r.reasons[0].number, errnum::TypeMismatch);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows("SELECT Serial FROM Articoli WHERE rtrim(Articolo) = 'S" + std::to_string(i) + "'"),
                  cases[i].stored)
            << cases[i].serial;
}

}  // namespace
}  // namespace kaldu::hostfiles::test
