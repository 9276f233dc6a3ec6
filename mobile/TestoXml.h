// The text rules of the mobile-app XML file: the two escapings, the
// "greater than one blank" test, the barcode and commercial-variant codes,
// and the way a field read for the export becomes text.
//
// Invariant: every value taken from a database or a setting reaches a line
// of the file through XmlTestoSicuro or XmlTestoComeLetto, and both give
// plain ASCII, so the file written is ASCII and its UTF-8 declaration holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kaldu::storage {
class Value;
}

namespace kaldu::mobile {

// The system's own escaping: letters, digits and , . : ; / % @ = stay as
// they are; > < ? & ' become decimal references; every other character
// (the blank, "-", the double quote, accented letters, controls) becomes one
// blank. No value gives the empty text, a number its text form, and a text
// longer than 32,767 characters (what a 16-bit length holds) the empty text.
std::string XmlTestoSicuro(std::string_view testo);
std::string XmlTestoSicuro(const storage::Value& valore);
inline std::string XmlTestoSicuro(const std::string& testo) {
    return XmlTestoSicuro(std::string_view(testo));
}
inline std::string XmlTestoSicuro(const char* testo) {
    return XmlTestoSicuro(std::string_view(testo));
}

// For the values written "as read": changes only what would break the file.
// & < > and both quotes become decimal references, controls below 0x20 one
// blank, and every character outside ASCII the decimal reference of its
// code point (a character XML cannot carry, or a byte that is no UTF-8,
// becomes U+FFFD). Plain ASCII without markup comes back unchanged.
std::string XmlTestoComeLetto(std::string_view testo);
// The same appended to `out`.
void aggiungiComeLetto(std::string& out, std::string_view testo);
// Whether XmlTestoComeLetto would change the text (plain ASCII without
// markup comes back as it is).
bool daProteggere(std::string_view testo);

// The ordinal test the writers apply before a one-line element: byte by
// byte, as the code units of the ANSI text compare.
inline bool maggioreDi(std::string_view valore, std::string_view soglia) {
    return valore.compare(soglia) > 0;
}
inline bool maggioreDiBlank(std::string_view valore) {
    return maggioreDi(valore, " ");
}

// A field as the export reads it: its text with surrounding blanks removed;
// a number in the regional form (decimal comma). No value is error 94.
std::string testoCampo(const storage::Value& valore);
// The same without trimming (the text form of a number, blanks kept).
std::string testoGrezzo(const storage::Value& valore);
// testoCampo without a copy: a view into the value's text, or into
// `appoggio` for a number; valid until either changes.
std::string_view vistaCampo(const storage::Value& valore, std::string& appoggio);

// A barcode length setting made into its pattern of "0" characters once per
// export: a length that does not read as a whole number is error 13, a
// negative one error 5, raised each time the pattern is asked for.
class PatternBarcode {
public:
    explicit PatternBarcode(std::string_view lunghezza);
    // `sorgente` formatted with leading zeros up to the pattern's length; a
    // longer number is kept whole, a text that is no number unchanged.
    std::string formatta(std::string_view sorgente) const;

private:
    std::string zeri_;
    int errore_ = 0;
};

// One part of a commercial-variant code: upper case, escaped, then a
// numeric text loses its leading zeros ("01" gives "1").
std::string parteVarComm(std::string_view parte);
// The code of a colour type and a cost code, each a single blank when empty.
std::string CodiceVarComm(std::string_view tipoColore, std::string_view codiceCosto);

// A price text read as a number: every "," becomes "." and the leading
// number is taken (no number gives 0).
double LeggiNumeroPrezzo(std::string_view prezzo);
// A number with a point, no grouping and no trailing zeros (17.5, 17).
std::string TestoNumeroPunto(double valore);

// The ANSI code of the last (or first) character of a text; error 5 when
// the text is empty.
int CodiceAnsiUltimo(std::string_view testo);
int CodiceAnsiPrimo(std::string_view testo);

}  // namespace kaldu::mobile
