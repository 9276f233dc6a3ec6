// The text rules of the mobile-app XML file.
#include "mobile/TestoXml.h"

#include "core/Vb.h"
#include "platform/Error.h"
#include "platform/cp1252.h"
#include "storage/Value.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kaldu::mobile {

namespace {

// 16-bit length of the system's escaping.
constexpr std::size_t kLunghezzaMassima = 32767;

// The largest 32-bit value gives "&#4294967295;", 13 characters and the terminator, so 16 bytes
// are enough for every code point.
void aggiungiRiferimento(std::string& out, std::uint32_t codice) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#%u;", codice);
    out += buf;
}

// The next code point of a UTF-8 text from `i` (advanced past it); a byte
// that starts no well-formed sequence gives U+FFFD and is passed alone.
std::uint32_t prossimoCodice(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n = 0;
    std::uint32_t cp = 0, minimo = 0;
    // The lead byte's high bits give n, the number of continuation bytes, and cp starts from its
    // remaining bits. minimo is the smallest code point that needs this length.
    if ((b0 & 0xE0) == 0xC0) {
        n = 1, cp = b0 & 0x1F, minimo = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2, cp = b0 & 0x0F, minimo = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3, cp = b0 & 0x07, minimo = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte would stand at i + n, so a sequence cut off by the end of the
    // text is refused here, before the loop reads past it.
    if (i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is passed, not the bytes already checked: the one that broke the
        // sequence may itself be a character, such as the "A" in C3 41.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past the end of Unicode and
    // UTF-16 surrogates.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += n + 1;
    return cp;
}

// Leaves out the surrogates, U+FFFE and U+FFFF. Tab and line breaks are refused too, but the
// caller asks only about code points from 0x80 up.
bool caratterePermesso(std::uint32_t cp) {
    return (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// What the system's escaping makes of each ASCII character; every other
// character becomes one blank.
using TabellaSicura = std::array<std::string_view, 128>;

// Built once, on the first call. The views of kept characters point into caratteri, which is
// static so that they stay valid after the lambda returns.
const TabellaSicura& tabellaSicura() {
    static const TabellaSicura tabella = [] {
        static char caratteri[128];
        TabellaSicura t;
        t.fill(" ");
        for (int c = 0; c < 128; ++c) {
            caratteri[c] = static_cast<char>(c);
            const bool tenuto =
                (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                std::string_view(",.:;/%@=").find(static_cast<char>(c)) != std::string_view::npos;
            if (tenuto)
                t[std::size_t(c)] = std::string_view(&caratteri[c], 1);
        }
        t['>'] = "&#62;";
        t['<'] = "&#60;";
        t['?'] = "&#63;";
        t['&'] = "&#38;";
        t['\''] = "&#39;";
        return t;
    }();
    return tabella;
}

}  // namespace

std::string XmlTestoSicuro(std::string_view testo) {
    const auto& tabella = tabellaSicura();
    std::string out;
    std::size_t caratteri = 0;
    out.reserve(testo.size());
    for (std::size_t i = 0; i < testo.size();) {
        // Counts characters, not bytes: 32,767 pass, and one more discards the whole text instead
        // of cutting it.
        if (++caratteri > kLunghezzaMassima)
            return {};
        const auto b = static_cast<unsigned char>(testo[i]);
        if (b < 0x80) {
            ++i;
            out += tabella[b];
            continue;
        }
        // Called only to advance i over the whole sequence, so a two-byte accented letter gives
        // one blank, not two.
        prossimoCodice(testo, i);
        out += ' ';
    }
    return out;
}

std::string XmlTestoSicuro(const storage::Value& valore) {
    // Must come before testoGrezzo, which throws on Null.
    if (valore.isNull())
        return {};
    return XmlTestoSicuro(testoGrezzo(valore));
}

// Must agree with the branches of aggiungiComeLetto, which copies the text untouched when this
// returns false. 0x7F counts as plain in both.
bool daProteggere(std::string_view testo) {
    for (const char ch : testo) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'')
            return true;
    }
    return false;
}

std::string XmlTestoComeLetto(std::string_view testo) {
    std::string out;
    aggiungiComeLetto(out, testo);
    return out;
}

void aggiungiComeLetto(std::string& out, std::string_view testo) {
    if (!daProteggere(testo)) {
        out.append(testo);
        return;
    }
    for (std::size_t i = 0; i < testo.size();) {
        const std::uint32_t c = prossimoCodice(testo, i);
        if (c < 0x20) {
            out += ' ';
        } else if (c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') {
            aggiungiRiferimento(out, c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Here c is at least 0x80: U+00E9 gives "&#233;", while U+FFFE gives "&#65533;".
            aggiungiRiferimento(out, caratterePermesso(c) ? c : 0xFFFD);
        }
    }
}

std::string testoGrezzo(const storage::Value& valore) {
    switch (valore.type()) {
    case storage::Value::Type::Null:
        throw Error(errnum::InvalidUseOfNull, "Invalid use of Null");
    case storage::Value::Type::Integer:
        return core::CStr(static_cast<std::int64_t>(valore.rawInt()));
    case storage::Value::Type::Double:
        return core::CStr(valore.rawDouble());
    default:
        return valore.rawText();
    }
}

std::string testoCampo(const storage::Value& valore) {
    if (valore.isText()) {
        // The common case without a copy of the untrimmed text.
        const std::string& s = valore.rawText();
        const auto inizio = s.find_first_not_of(' ');
        if (inizio == std::string::npos)
            return {};
        // For "  ab " inizio is 2 and the last non-blank is at 3, so the length is 2. A non-blank
        // exists here, so the second search cannot fail.
        return s.substr(inizio, s.find_last_not_of(' ') - inizio + 1);
    }
    return core::Trim(testoGrezzo(valore));
}

std::string_view vistaCampo(const storage::Value& valore, std::string& appoggio) {
    std::string_view s;
    if (valore.isText()) {
        s = valore.rawText();
    } else {
        // The number's text needs an owner that outlives this call, since the result is a view
        // into it. For a text value appoggio is left untouched.
        appoggio = testoGrezzo(valore);
        s = appoggio;
    }
    const auto inizio = s.find_first_not_of(' ');
    if (inizio == std::string_view::npos)
        return {};
    return s.substr(inizio, s.find_last_not_of(' ') - inizio + 1);
}

PatternBarcode::PatternBarcode(std::string_view lunghezza) {
    std::int32_t n = 0;
    try {
        n = core::CLng(lunghezza);
    } catch (const Error& e) {
        // A bad length doesn't stop construction: the number is kept and formatta throws it on
        // every call.
        errore_ = e.number();
        return;
    }
    if (n < 0) {
        errore_ = errnum::InvalidProcedureCall;
        return;
    }
    zeri_.assign(static_cast<std::size_t>(n), '0');
}

std::string PatternBarcode::formatta(std::string_view sorgente) const {
    if (errore_ != 0)
        throw Error(errore_, errore_ == errnum::TypeMismatch ? "Type mismatch" : "Invalid procedure call");
    // The usual source, a serial of a few digits, is padded here directly;
    // Format, through a floating-point number, gives the same for it.
    const bool cifre =
        !sorgente.empty() && sorgente.size() <= 15 &&
        std::all_of(sorgente.begin(), sorgente.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!cifre || zeri_.empty())
        return core::Format(sorgente, zeri_);
    // With a pattern of five zeros, "0042" is cut to "42" and gets three zeros, giving "00042". A
    // source of zeros alone keeps one digit before padding.
    const auto primo = sorgente.find_first_not_of('0');
    const std::string_view numero = primo == std::string_view::npos ? "0" : sorgente.substr(primo);
    std::string out;
    // The test also keeps the unsigned subtraction from wrapping when the number is longer than
    // the pattern.
    if (numero.size() < zeri_.size())
        out.assign(zeri_.size() - numero.size(), '0');
    out.append(numero);
    return out;
}

std::string parteVarComm(std::string_view parte) {
    // Format comes last, so it sees the escaped text: "a-1" reaches it as "A 1".
    return core::Format(XmlTestoSicuro(core::UCase(parte)), "0");
}

std::string CodiceVarComm(std::string_view tipoColore, std::string_view codiceCosto) {
    return parteVarComm(tipoColore.empty() ? " " : tipoColore) +
           parteVarComm(codiceCosto.empty() ? " " : codiceCosto);
}

double LeggiNumeroPrezzo(std::string_view prezzo) {
    std::string conPunto(prezzo);
    // Val takes only a point as decimal separator, so "17,50" is read as 17.5.
    for (char& c : conPunto)
        if (c == ',')
            c = '.';
    return core::Val(conPunto);
}

std::string TestoNumeroPunto(double valore) {
    return core::CStr(valore, core::NumberFormat{'.', ','});
}

namespace {
int codiceAnsi(std::string_view carattere) {
    const std::string ansi = platform::utf8ToCp1252(carattere);
    // The cast keeps codes above 127 positive: "à" gives 224, not -32. A conversion that yields
    // nothing gives 0.
    return ansi.empty() ? 0 : static_cast<unsigned char>(ansi[0]);
}
}  // namespace

int CodiceAnsiPrimo(std::string_view testo) {
    if (testo.empty())
        throw Error(errnum::InvalidProcedureCall, "Invalid procedure call");
    std::size_t i = 0;
    // Only the advance of i matters: it marks where the first character ends, after one byte if
    // that byte is malformed.
    prossimoCodice(testo, i);
    return codiceAnsi(testo.substr(0, i));
}

int CodiceAnsiUltimo(std::string_view testo) {
    if (testo.empty())
        throw Error(errnum::InvalidProcedureCall, "Invalid procedure call");
    // Steps back over continuation bytes to the last character's lead byte: in 61 C3 A8 it goes
    // from index 2 to 1. Index 0 ends the walk even when no lead byte is found.
    std::size_t inizio = testo.size() - 1;
    while (inizio > 0 && (static_cast<unsigned char>(testo[inizio]) & 0xC0) == 0x80)
        --inizio;
    return codiceAnsi(testo.substr(inizio));
}

}  // namespace kaldu::mobile
