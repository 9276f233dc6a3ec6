// The list helpers of the archive windows: a text of fixed-width groups
// turned into rows of a list (a code and three numbers each), and the
// number format of those rows. The list is plain data; the window that
// shows it binds it to its control.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kaldu::hostfiles {

struct VoceLista {
    std::string chiave;                    // "a1" .. "a3"
    std::string testo;                     // the code
    std::array<std::string, 3> sottoVoci;  // the three numbers, formatted
};

struct ListaVoci {
    std::vector<VoceLista> voci;
    bool contiene(const std::string& chiave) const;
};

// Up to three groups of 20 characters (code 4, numbers 4, 6 and 6), each
// field trimmed: a group with a code adds the row "a<k>" unless the list
// holds that key already. A blank text empties the list.
void AggiungiVoceLista(const std::string& testo, ListaVoci& lista);

// One blank for a blank text or a number that rounds to 0 (halves to the
// even number), else the whole number in decimal digits.
std::string FormattaNumero(const std::string& testo);

}  // namespace kaldu::hostfiles
