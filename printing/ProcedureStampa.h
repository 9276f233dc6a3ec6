// The printer helpers: page set-up, the font copy, the page number put into
// a text, a header or footer line with its alignment, the column titles and
// the item rows of a list, and the tests of whether a line still fits above
// the bottom margin. They work on the current printer (platform::printer())
// in its twips and never open, end or start a page: the page printers
// (CPrintListView, CPrintTreeView) do.
//
// Every text they print goes through TestoStampato first, and is measured
// as printed: a value is one line, however many line breaks it carries.
//
// Only StampaRigaElenco goes on past an error (a missing image list, image
// or sub-item skips that drawing and the row is completed); the others pass
// every error to the caller. A margin plus a column offset beyond 32 bits is
// error 6 (overflow).
#pragma once

#include "printing/Pagina.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kaldu::printing {

// The printed form of a value: every control character (a line break, a
// carriage return, a tab, any C0 or C1 control, DEL) becomes one blank.
// Host texts may carry them; the printer draws a text on one line, so a
// break would otherwise be measured as two short lines and drawn as one
// long one over the next column.
std::string TestoStampato(std::string_view valore);

void ImpostaStampante(const CPage& pagina);
void ImpostaCarattereStampa(const Carattere& carattere);
// The first "<pag>" (any case) becomes the current page number.
void SostituisciNumeroPagina(std::string& testo);
// Placed by alignment (0 at the left margin, 1 ending at the right margin,
// 2 centred on the whole page), measured before the page number is put in.
// An empty text prints nothing and leaves the font alone.
void StampaIntestazione(const CText& testo, const int32_t& margineSinistro, const int32_t& margineDestro);
// The column titles with a rule under each; columns of width <= 0 are
// skipped. Ends two screen pixels below.
void StampaTitoliColonne(const ElencoDaStampare& elenco, const int32_t& margineSinistro);
// One item row: the icon of the first column, the texts centred in the
// row's height; ends at the row's bottom (at its top when no column shows).
void StampaRigaElenco(const ElementoElenco& elemento, const ElencoDaStampare& elenco,
                      const ElencoImmagini* immagini, const int32_t& margineSinistro);
// Current Y + height strictly above the page height less the bottom margin.
bool RigaEntraNellaPagina(int32_t altezzaRiga, const int32_t& margineInferiore);
bool TestoEntraNellaPagina(std::string testo, int32_t altezzaMinima, const int32_t& margineInferiore);
int32_t Massimo(const int32_t& a, const int32_t& b);

// A rounding as the printer's whole numbers take it (half to even), and a
// 32-bit sum that overflows as error 6.
int32_t arrotonda(double valore);
int32_t somma32(int64_t a, int64_t b);

}  // namespace kaldu::printing
