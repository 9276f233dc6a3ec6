// The printer helpers; see ProcedureStampa.h.
#include "printing/ProcedureStampa.h"

#include "core/OnError.h"
#include "printing/Errori.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace kaldu::printing {

namespace {

platform::Printer& P() {
    return platform::printer();
}

// X of a text of width `larghezza` in a column starting at x of width
// `colonna`; other alignments leave X as it is.
void allineaInColonna(int16_t allineamento, double x, double colonna, const std::string& testo) {
    switch (allineamento) {
    case ALLINEA_SINISTRA:
        P().setCurrentX(x);
        break;
    case ALLINEA_CENTRO:
        // With x 1000, a column of 2000 and a text of 600, centring gives 1700 and right alignment
        // 2400.
        P().setCurrentX(x + (colonna - P().TextWidth(testo)) / 2);
        break;
    case ALLINEA_DESTRA:
        P().setCurrentX(x + colonna - P().TextWidth(testo));
        break;
    default:
        break;
    }
}

}  // namespace

std::string TestoStampato(std::string_view valore) {
    std::string testo;
    testo.reserve(valore.size());
    // Works on UTF-8 bytes: those of other multi-byte characters are 0x80 or above and are copied
    // unchanged.
    for (std::size_t i = 0; i < valore.size(); ++i) {
        const auto c = static_cast<unsigned char>(valore[i]);
        if (c < 0x20 || c == 0x7F) {
            testo += ' ';
        } else if (c == 0xC2 && i + 1 < valore.size() && static_cast<unsigned char>(valore[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(valore[i + 1]) <= 0x9F) {
            testo += ' ';  // U+0080 to U+009F
            // Skips the second byte of the pair, so that one character leaves one blank and no
            // stray byte.
            ++i;
        } else {
            testo += valore[i];
        }
    }
    return testo;
}

int32_t arrotonda(double valore) {
    // So 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(valore);  // the default rounding mode: half to even
    // Written as a negated range test so that NaN, for which each comparison is false, also ends
    // as an overflow.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        erroreOverflow();
    return int32_t(r);
}

int32_t somma32(int64_t a, int64_t b) {
    // Added in 64 bits, so the range test sees the true sum of two 32-bit values before it is
    // narrowed.
    const int64_t s = a + b;
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
        erroreOverflow();
    return int32_t(s);
}

void ImpostaStampante(const CPage& pagina) {
    P().setPaperSize(pagina.PaperSize);
    P().setOrientation(pagina.Orientation);
}

void ImpostaCarattereStampa(const Carattere& c) {
    P().setFontName(c.name);
    P().setFontSize(float(c.size));
    P().setFontBold(c.bold);
    P().setFontItalic(c.italic);
    P().setFontStrikethrough(c.strikethrough);
    P().setFontUnderline(c.underline);
}

void SostituisciNumeroPagina(std::string& testo) {
    static constexpr std::string_view kSegno = "<pag>";
    if (testo.size() < kSegno.size())
        return;
    for (std::size_t p = 0; p + kSegno.size() <= testo.size(); ++p) {
        bool uguale = true;
        // Only the text is lowered, which works because kSegno is itself in lower case.
        for (std::size_t k = 0; k < kSegno.size() && uguale; ++k)
            uguale = std::tolower(static_cast<unsigned char>(testo[p + k])) == kSegno[k];
        if (uguale) {
            testo = testo.substr(0, p) + std::to_string(P().Page()) + testo.substr(p + kSegno.size());
            return;
        }
    }
}

void StampaIntestazione(const CText& t, const int32_t& margineSinistro, const int32_t& margineDestro) {
    if (t.Text.empty())
        return;
    // The font is set before TextWidth is called, since the width used for the alignment depends
    // on it.
    ImpostaCarattereStampa(t.Font);
    std::string stampato = TestoStampato(t.Text);
    switch (t.Alignment) {
    case ALLINEA_SINISTRA:
        P().setCurrentX(margineSinistro);
        break;
    case ALLINEA_DESTRA:
        P().setCurrentX(P().ScaleWidth() - margineDestro - P().TextWidth(stampato));
        break;
    case ALLINEA_CENTRO:
        P().setCurrentX((P().ScaleWidth() - P().TextWidth(stampato)) / 2);
        break;
    default:
        break;
    }
    SostituisciNumeroPagina(stampato);
    P().Print(stampato);
}

void StampaTitoliColonne(const ElencoDaStampare& elenco, const int32_t& margineSinistro) {
    // The top of the title row, kept because drawing moves the current position.
    const int32_t alto = arrotonda(P().CurrentY());
    int32_t scostamento = 0;
    for (const auto& col : elenco.ColumnHeaders) {
        // A skipped column adds nothing to the offset, so the next one takes its place.
        if (!(col.Width > 0))
            continue;
        const int32_t x = somma32(margineSinistro, scostamento);
        const double h = P().TextHeight("A");
        P().Line(x, alto + h, x + col.Width, alto + h, 0);
        const std::string titolo = TestoStampato(col.Text);
        // X and Y are both set after the rule is drawn, so the title's place does not depend on
        // where the drawing left the position.
        allineaInColonna(col.Alignment, x, col.Width, titolo);
        P().setCurrentY(alto);
        P().Print(titolo);
        // Each width is rounded before it is added: two columns of 1000.4 put the third at 2000,
        // not 2001. StampaRigaElenco adds them the same way, which keeps the rows under their
        // titles.
        scostamento = somma32(scostamento, arrotonda(col.Width));
    }
    P().setCurrentY(P().CurrentY() + 2 * P().TwipsPerPixelY());
}

void StampaRigaElenco(const ElementoElenco& elemento, const ElencoDaStampare& elenco,
                      const ElencoImmagini* immagini, const int32_t& margineSinistro) {
    // Each step fails on its own: a measure that cannot be taken keeps its starting value and the
    // row goes on.
    core::SkipOnError passo;
    int32_t t = 0, r = 0, alto = 0, i = 0, scostamento = 0, x = 0;
    passo.step([&] { t = arrotonda(P().TextHeight(TestoStampato(elemento.Text))); });
    passo.step([&] { r = arrotonda(elemento.Height); });
    passo.step([&] { alto = arrotonda(P().CurrentY()); });
    // With no image list, or if its height cannot be computed, the icon height equals the row
    // height and the centring offset is 0.
    i = r;
    if (immagini)
        passo.step([&] { i = arrotonda(immagini->ImageHeight * P().TwipsPerPixelY()); });
    for (const auto& col : elenco.ColumnHeaders) {
        if (!(col.Width > 0))
            continue;
        // If the sum overflows, x keeps the value of the column before.
        passo.step([&] { x = somma32(margineSinistro, scostamento); });
        // Stays unset when the sub-item is missing, which skips the drawing but still advances the
        // offset.
        std::optional<std::string> testo;
        // Chosen by Index, not by position, because the headers are in display order: Index 1 is
        // the item's own text, Index 3 is SubItem(2).
        if (col.Index == 1) {
            if (elemento.SmallIcon && !elemento.SmallIcon->empty() && immagini) {
                passo.step([&] {
                    P().PaintPicture(immagini->Picture(*elemento.SmallIcon), margineSinistro,
                                     alto + (r - i) / 2.0);
                });
                P().setCurrentY(alto);
            }
            testo = TestoStampato(elemento.Text);
        } else {
            passo.step([&] { testo = TestoStampato(elemento.SubItem(col.Index - 1)); });
        }
        if (testo)
            passo.step([&] { allineaInColonna(col.Alignment, x, col.Width, *testo); });
        // The height t of the first text serves all columns, so they share one line: with r 300
        // and t 200 the text starts 50 below the top.
        P().setCurrentY(alto + (r - t) / 2.0);
        if (testo)
            passo.step([&] { P().Print(*testo); });
        // A step of its own, so a text that fails to print does not shift the columns after it.
        passo.step([&] { scostamento = somma32(scostamento, arrotonda(col.Width)); });
        // Leaves Y at the row's bottom, where the next call reads its own top.
        P().setCurrentY(alto + r);
    }
}

bool RigaEntraNellaPagina(int32_t altezzaRiga, const int32_t& margineInferiore) {
    // With a page height of 16000, a margin of 600 and a row of 300, a Y of 15099 fits and 15100
    // does not.
    return P().CurrentY() + altezzaRiga < P().ScaleHeight() - margineInferiore;
}

bool TestoEntraNellaPagina(std::string testo, int32_t altezzaMinima, const int32_t& margineInferiore) {
    const int32_t h = arrotonda(P().TextHeight(testo));
    // The taller of the two counts: a minimum of 240 and a text of 300 need 300.
    const int32_t m = Massimo(altezzaMinima, h);
    return P().CurrentY() + m < P().ScaleHeight() - margineInferiore;
}

int32_t Massimo(const int32_t& a, const int32_t& b) {
    return a > b ? a : b;
}

}  // namespace kaldu::printing
