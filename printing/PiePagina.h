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

    // Copies the fifteen texts into ParametriStampaCorrenti.
    void conferma() const;

    // The firm's rule: the name, upper-cased, holds the word within its
    // first ten characters.
    static bool nomeDellaDitta(const std::string& ragioneSociale);

private:
    bool schede_ = false;
    int pagina_ = 0;
};

}  // namespace kaldu::printing
