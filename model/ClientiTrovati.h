// The list of customers the customer search found: the ten columns of the
// grid, the firm variants that change two of them, the row the user picks,
// and the switch to the company of the picked customer.
//
// Rows are kept as text, one per customer, read forward once from the
// search result; the heading row of the grid is not one of them. A pick on
// the heading row (or on no row) is ignored, so a heading never passes for
// a customer.
#pragma once

#include "model/CSearchClient.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

class Aziende;

// The firms whose list differs, matched on the first characters of the
// upper-cased, untrimmed company name.
inline constexpr std::string_view kDittaKeyrag = "BORVAMI";                  // column 2 shows Keyrag
inline constexpr std::string_view kDittaFatturato = "MANIFATTURE TORVENDI";  // column 4 shows Fatturato
inline constexpr std::string_view kDittaSchedaSuDoppioClic = "MORANDEL";  // a double click opens the record

bool NomeDiDitta(std::string_view ragioneSociale, std::string_view ditta);

inline constexpr int kColonneClienti = 10;
inline constexpr int kColonnaIndirizzo = 7;  // street, a line break, postcode and town
using RigaClienti = std::array<std::string, kColonneClienti>;

// The customer read from a row.
struct ClienteScelto {
    std::int32_t ClienteSerial = 0;
    std::string Cliente;
    std::string ClienteMastro;
    std::string ClienteCodice;
};

class ElencoClientiTrovati {
public:
    // `ragioneSociale`: the name of AziendaSelezionata; `piuAziende`: the
    // shell counts more than one company.
    ElencoClientiTrovati(std::string ragioneSociale, bool piuAziende);

    const RigaClienti& intestazioni() const noexcept { return intestazioni_; }
    const std::vector<RigaClienti>& righe() const noexcept { return righe_; }
    bool piuAziende() const noexcept { return piuAziende_; }

    // Column widths in twips for a grid `larghezzaGriglia` twips wide.
    std::array<int, kColonneClienti> larghezze(int larghezzaGriglia) const;

    // Reads the result from the row it stands on to its end; a field the
    // result lacks, or a Null, leaves its cell empty.
    void carica(UnioneOrdinata& risultato);

    // The customer of data row `riga` (0 is the first customer); nothing
    // for a row outside the list. A serial that is not a number leaves
    // `precedente`'s serial.
    std::optional<ClienteScelto> leggi(int riga, const ClienteScelto& precedente) const;

    // The company to switch to for data row `riga`: its code (column 9,
    // trimmed) when several companies are served, it differs from
    // `aziendaSelezionata` (trimmed) and it is a company of `aziende`.
    std::optional<std::string> aziendaDaAttivare(int riga, const std::string& aziendaSelezionata,
                                                 const Aziende& aziende) const;

private:
    std::string ragioneSociale_;
    bool piuAziende_;
    RigaClienti intestazioni_;
    RigaClienti campi_;
    std::vector<RigaClienti> righe_;
};

// The heading of the list: the company's name trimmed and, when a line is
// chosen, " LINEA: ", its code and its description.
std::string TitoloClientiTrovati(const std::string& azienda, const std::string& linea);

// A stored customer as the customer window shows it: each column of its
// row in table clienti of the company database of AziendaSelezionata, by
// serial. Empty when no row has that serial; errors reach the caller.
std::vector<std::pair<std::string, std::string>> LeggiSchedaCliente(std::int32_t serial);

// The label of a column of table clienti on the customer's card (the
// column's own name for one the card does not know).
std::string EtichettaCampoCliente(const std::string& colonna);

}  // namespace kaldu::model
