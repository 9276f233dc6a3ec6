// The page footers of the offers.
#include "printing/PiePagina.h"

#include "core/Globals.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/ParametriStampa.h"
#include "platform/MessageBox.h"
#include "printing/OpzioniStampa.h"

namespace kaldu::printing {

namespace {

using P = model::ParametriStampa;

// Box i shows field kCampi[i]: page by page, languages in the same order.
constexpr std::array<std::string P::*, PiePagina::kPagine* PiePagina::kLingue> kCampi = {
    &P::PieDiPaginaIta,     &P::PieDiPaginaIng,     &P::PieDiPaginaTed,     &P::PieDiPaginaFra,
    &P::PieDiPaginaSpa,     &P::PieDiPaginaItaBis1, &P::PieDiPaginaIngBis1, &P::PieDiPaginaTedBis1,
    &P::PieDiPaginaFraBis1, &P::PieDiPaginaSpaBis1, &P::PieDiPaginaItaBis2, &P::PieDiPaginaIngBis2,
    &P::PieDiPaginaTedBis2, &P::PieDiPaginaFraBis2, &P::PieDiPaginaSpaBis2,
};

}  // namespace

bool PiePagina::nomeDellaDitta(const std::string& ragioneSociale) {
    // The seven-letter word must lie wholly inside the ten characters kept, so it can start at
    // offset 3 at the latest; at offset 4 its last letter is cut off.
    return core::UCase(core::Left(ragioneSociale, 10)).find(kParolaDitta) != std::string::npos;
}

void PiePagina::carica() {
    pagina_ = 0;
    // A code that names no company has no name to carry the word: only the
    // standard page is offered.
    auto aziende = model::Applicazione().Aziende();
    auto azienda = aziende ? aziende->Item(core::G().AziendaSelezionata) : nullptr;
    schede_ = azienda && nomeDellaDitta(azienda->RagioneSociale);
    const auto& p = ParametriStampaCorrenti();
    for (std::size_t i = 0; i < kCampi.size(); ++i)
        testi[i] = p.*kCampi[i];
    // Kept apart from testi so that daCasella can compare each box with the text as loaded, even
    // after earlier edits.
    caricati_ = testi;
}

std::string PiePagina::testoNellaCasella(const std::string& testo) {
    return platform::withLineFeeds(testo);
}

void PiePagina::daCasella(std::size_t i, const std::string& mostrato) {
    if (i >= testi.size())
        return;
    const std::string& caricato = caricati_[i];
    // Compared in the box's own form: a loaded "a\r\nb" is shown as "a\nb", and that must count as
    // unchanged.
    if (mostrato == testoNellaCasella(caricato)) {
        testi[i] = caricato;
        return;
    }
    // A loaded text without line breaks is not soloLF, so breaks added to it become CR LF.
    const bool soloLF =
        caricato.find('\n') != std::string::npos && caricato.find("\r\n") == std::string::npos;
    if (soloLF) {
        testi[i] = mostrato;
        return;
    }
    std::string out;
    out.reserve(mostrato.size() + 16);
    for (char c : mostrato) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    testi[i] = std::move(out);
}

void PiePagina::scegliPagina(int k) {
    // An index outside 0 to 2 leaves the current page as it is.
    if (k >= 0 && k < kPagine)
        pagina_ = k;
}

void PiePagina::conferma() const {
    auto& p = ParametriStampaCorrenti();
    // Each text is written back, edited or not, so carica must run first: otherwise the initial
    // empty texts would replace the record's footers.
    for (std::size_t i = 0; i < kCampi.size(); ++i)
        p.*kCampi[i] = testi[i];
}

}  // namespace kaldu::printing
