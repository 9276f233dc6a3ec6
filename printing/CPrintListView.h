// The shell's page printers of a list (CPrintListView) and of a tree
// (CPrintTreeView) on the current printer, built on the printer helpers.
//
// Each page: the title at the top margin (StampaIntestazione), then for a
// list its column titles (StampaTitoliColonne) and as many rows as fit above
// the bottom band (RigaEntraNellaPagina), for a tree its nodes one per line,
// indented by level; the footer, with "<pag>" turned into the page number,
// centred in the bottom band, which is the bottom margin or the footer's
// height when that is taller. Margins are in centimetres (CPage). A row
// taller than an empty page is printed all the same rather than pushed to
// page after page.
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
