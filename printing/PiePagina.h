// The rules of the page-footer window (frmPiePagina), with no widgets: the
// fifteen footer texts of ParametriStampaCorrenti (five languages on three
// pages), the tabs shown only for a company whose name carries the firm's
// word, the page shown, and "Conferma" copying the texts back into the
// record (nothing is written to the database here: the offer print options
// window stores the whole record).
//
// It reads AziendaSelezionata (not AziendaCorrente, as the options window
// does) for the company's name.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kaldu::printing {

class PiePagina {
public:
    static constexpr int kPagine = 3;
    static constexpr int kLingue = 5;  // Italian, English, German, French, Spanish
    static constexpr const char* kParolaDitta = "BELCRIS";

    // Fills the texts from ParametriStampaCorrenti (made when missing),
    // shows page 0 and decides on the tabs.
    void carica();

    // txtPiePagina(0) .. (14): page k holds boxes 5k .. 5k+4.
    std::array<std::string, kPagine * kLingue> testi;

    // The tabs, and so pages 1 and 2, are offered only for the firm.
    bool schedeVisibili() const { return schede_; }
    int pagina() const { return pagina_; }
    void scegliPagina(int k);

    // A footer as its box shows it: every line break a plain "\n".
    static std::string testoNellaCasella(const std::string& testo);
    // Box i's text from what the box holds (line breaks "\n"): a footer
    // left as it was keeps its loaded text exactly, CR LF and all; an edited
    // one takes the loaded text's line breaks (CR LF, as the Windows boxes
    // typed them, unless it had LF alone).
    void daCasella(std::size_t i, const std::string& mostrato);

    // Copies the fifteen texts into ParametriStampaCorrenti.
    void conferma() const;

    // The firm's rule: the name, upper-cased, holds the word within its
    // first ten characters.
    static bool nomeDellaDitta(const std::string& ragioneSociale);

private:
    std::array<std::string, kPagine * kLingue> caricati_;  // as loaded
    bool schede_ = false;
    int pagina_ = 0;
};

}  // namespace kaldu::printing
