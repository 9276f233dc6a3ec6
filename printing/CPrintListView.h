// The shell's page printers of a list (CPrintListView) and of a tree
// (CPrintTreeView) on the current printer, built on the printer helpers.
//
// Each page: the title at the top margin (StampaIntestazione), then for a
// list its column titles (StampaTitoliColonne) and as many rows as fit above
// the bottom band (RigaEntraNellaPagina), for a tree its nodes one per line,
// indented by level (a page that starts among a node's children first
// repeats the lines of the nodes above them); the footer, with "<pag>" turned into the page number,
// centred in the bottom band, which is the bottom margin or the footer's
// height when that is taller. Margins are in centimetres (CPage). A row
// taller than an empty page is printed all the same rather than pushed to
// page after page.
//
// A list wider than the page between its margins loses no column: its
// columns are printed in bands, each as many whole columns as fit, the
// first band on the first pages and each further band on pages of its own
// with every row again; the list's first column is repeated at the left of
// each further band (when it takes no more than half the line), so that a
// row can be told on every page. Only a single column wider than the whole
// line is cut at the page edge.
//
// Every value, column title and node is printed and measured in its
// printed form (TestoStampato): one line, its control characters blanks.
//
// Stampa(ShowDialog): with ShowDialog the printer dialog comes first and a
// cancel prints nothing (false). The document is named after the title and
// ended with EndDoc; an error on the way kills the document (nothing half
// printed is delivered) and passes to the caller. A document already open on
// the printer is refused (error 5) and left alone.
#pragma once

#include "printing/Pagina.h"

namespace kaldu::printing {

class CPrintListView {
public:
    const ElencoDaStampare* Control = nullptr;
    const ElencoImmagini* ImageList = nullptr;
    CPage Page;
    CText Title;
    Carattere Font;  // of the column titles and the rows

    bool Stampa(bool ShowDialog);
};

// Sets the width of each shown column of `elenco` to what it needs in
// `carattere` on the current printer: its title or its widest value,
// whichever is wider, and a gap of two blanks, so that no two columns
// touch however the list was laid out on screen. A hidden column (width 0)
// stays hidden.
void MisuraColonne(ElencoDaStampare& elenco, const Carattere& carattere);

class CPrintTreeView {
public:
    const AlberoStampa* Control = nullptr;
    const ElencoImmagini* ImageList = nullptr;
    CPage Page;
    CText Title;
    Carattere Font;  // of the nodes
    bool PrintOnlyExpandedNodes = false;
    // Indentation of each level, in twips.
    int32_t Indent = 360;

    bool Stampa(bool ShowDialog);
};

}  // namespace kaldu::printing
