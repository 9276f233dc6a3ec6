// The terminal parameters of one company, worked out once and used by the
// table Parametri of the terminal database and by the company record R0 of
// both file variants: short name, flags, swatch code, filler.
#pragma once

#include <cstdint>
#include <string>

namespace kaldu::terminal {

struct ParametriTerminale {
    std::string azienda;
    std::string descrizioneAzienda;  // at most 14 characters
    std::string gestioneSerie;       // "1" / "0"
    std::string gestioneAccoppiati;
    std::string gestioneCC;
    std::string gestioneSerieAlfa;
    std::int32_t segnalazioneScelte = 0;
    std::string f3;           // swatch code of the Denso record and the table
    std::string flagTirelle;  // swatch flag of the serial-cradle record
    std::int16_t cntArticoloColore = 0;
    std::int16_t lingua = 1;
    std::int16_t tipologia = 0;
    std::string filler;  // 9 characters
};

// Loads the company (Aziende) and its general parameters for the current
// event through the shell's CaricaParametriGenerali, and applies the rules.
// Raises kaldu::Error when the company or its parameters cannot be had.
ParametriTerminale LeggiParametriTerminale(const std::string& azienda);

// The rules on their own, for the tests and the table above.
std::string NomeBreve(const std::string& ragioneSociale);
std::string CodiceF3(const std::string& tirFC, const std::string& tirFCnr, std::int16_t tipologia);
std::string FlagTirelle(const std::string& tirFC, std::int16_t tipologia);
std::string QuantitaTirelle(const std::string& qta);
std::string Filler(std::int16_t tipologia, const std::string& qta, const std::string& codiceOperatore);

// The description of an article with its minimum appended, at most 30
// characters: the description loses characters on the right, never the
// minimum.
std::string DescrizioneConMinimo(const std::string& descrizione, const std::string& minimo);

}  // namespace kaldu::terminal
