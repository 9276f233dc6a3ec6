// The page printers; see CPrintListView.h.
#include "printing/CPrintListView.h"

#include "core/OnError.h"
#include "printing/Errori.h"
#include "printing/ProcedureStampa.h"

#include <algorithm>
#include <functional>

namespace kaldu::printing {

namespace {

platform::Printer& P() {
    return platform::printer();
}

// The frame every page shares: margins in twips, the bottom band, the
// title at the top and the footer at the bottom of each page.
class Impaginatore {
public:
    Impaginatore(const CPage& pagina, const CText& titolo)
        : pagina_(pagina), titolo_(titolo), sinistro_(twipsDaCentimetri(pagina.LeftMargin)),
          destro_(twipsDaCentimetri(pagina.RightMargin)), alto_(twipsDaCentimetri(pagina.TopMargin)) {
        const int32_t basso = twipsDaCentimetri(pagina.BottomMargin);
        int32_t piede = 0;
        if (!pagina.Footer.Text.empty()) {
            ImpostaCarattereStampa(pagina.Footer.Font);
            piede = arrotonda(P().TextHeight(pagina.Footer.Text));
        }
        fascia_ = std::max(basso, piede);
        yPiede_ = P().ScaleHeight() - fascia_ + (fascia_ - piede) / 2.0;
    }

    const int32_t& sinistro() const { return sinistro_; }
    const int32_t& fascia() const { return fascia_; }

    // Starts a page: a new one after the first, the title, then `testata`.
    void iniziaPagina(const std::function<void()>& testata) {
        if (iniziata_) {
            chiudiPagina();
            P().NewPage();
        }
        iniziata_ = true;
        righe_ = 0;
        P().setCurrentX(sinistro_);
        P().setCurrentY(alto_);
        StampaIntestazione(titolo_, sinistro_, destro_);
        testata();
    }

    // Whether a line of `altezza` goes on this page, starting a new one
    // when not; a page without lines takes it anyway.
    void faiPosto(int32_t altezza, const std::function<void()>& testata) {
        if (righe_ > 0 && !RigaEntraNellaPagina(altezza, fascia_))
            iniziaPagina(testata);
        ++righe_;
    }

    void chiudiPagina() {
        P().setCurrentY(yPiede_);
        StampaIntestazione(pagina_.Footer, sinistro_, destro_);
    }

private:
    const CPage& pagina_;
    const CText& titolo_;
    int32_t sinistro_, destro_, alto_, fascia_ = 0;
    double yPiede_ = 0;
    bool iniziata_ = false;
    int righe_ = 0;
};

// Runs a document: the dialog when asked, the page set-up, the pages, the
// end; a failure kills the document.
bool documento(bool mostraDialogo, const CPage& pagina, const CText& titolo,
               const std::function<void()>& corpo) {
    if (mostraDialogo && !P().chooseWithDialog())
        return false;
    // Before the document: with another document open the page set-up is
    // refused (error 5) and that document is left as it is.
    ImpostaStampante(pagina);
    P().setDocumentName(titolo.Text.empty() ? "Stampa" : titolo.Text);
    try {
        corpo();
        P().EndDoc();
    } catch (...) {
        P().KillDoc();
        throw;
    }
    return true;
}

// The shown columns of `colonne` split into bands as wide as `riga` at
// most, each band its columns in the order they print: whole columns in
// display order, the first shown column opening each further band too when
// it takes no more than half the line. A list that fits, or has no column
// shown, is one band.
std::vector<std::vector<ColonnaElenco>> bandeDiColonne(const std::vector<ColonnaElenco>& colonne,
                                                       double riga) {
    std::vector<std::vector<ColonnaElenco>> bande(1);
    const ColonnaElenco* prima = nullptr;
    double occupata = 0;
    for (const auto& col : colonne) {
        if (!(col.Width > 0))
            continue;
        const double w = arrotonda(col.Width);
        if (!prima) {
            prima = &col;
        } else if (occupata + w > riga) {
            bande.emplace_back();
            occupata = 0;
            if (arrotonda(prima->Width) <= riga / 2) {
                bande.back().push_back(*prima);
                occupata = arrotonda(prima->Width);
            }
        }
        bande.back().push_back(col);
        occupata += w;
    }
    return bande;
}

}  // namespace

void MisuraColonne(ElencoDaStampare& elenco, const Carattere& carattere) {
    ImpostaCarattereStampa(carattere);
    const double spazio = P().TextWidth("  ");
    for (auto& col : elenco.ColumnHeaders) {
        if (!(col.Width > 0))
            continue;
        double larghezza = P().TextWidth(TestoStampato(col.Text));
        for (const auto& riga : elenco.ListItems) {
            const std::string* testo = &riga.Text;
            if (col.Index != 1) {
                if (col.Index < 2 || std::size_t(col.Index - 1) > riga.SubItems.size())
                    continue;  // a missing sub-item prints nothing
                testo = &riga.SubItems[std::size_t(col.Index - 2)];
            }
            larghezza = std::max(larghezza, P().TextWidth(TestoStampato(*testo)));
        }
        col.Width = larghezza + spazio;
    }
}

bool CPrintListView::Stampa(bool ShowDialog) {
    return documento(ShowDialog, Page, Title, [this] {
        static const ElencoDaStampare kVuoto;
        const ElencoDaStampare& elenco = Control ? *Control : kVuoto;
        Impaginatore pagine(Page, Title);
        const double riga = P().ScaleWidth() - pagine.sinistro() - twipsDaCentimetri(Page.RightMargin);
        ElencoDaStampare banda;
        const auto testata = [&] {
            ImpostaCarattereStampa(Font);
            P().setCurrentY(P().CurrentY() + P().TextHeight("A") / 2);
            StampaTitoliColonne(banda, pagine.sinistro());
        };
        for (auto& colonne : bandeDiColonne(elenco.ColumnHeaders, riga)) {
            banda.ColumnHeaders = std::move(colonne);
            pagine.iniziaPagina(testata);
            for (const auto& elemento : elenco.ListItems) {
                ImpostaCarattereStampa(Font);
                ElementoElenco r = elemento;
                r.Height = std::max(elemento.Height, P().TextHeight(TestoStampato(elemento.Text)));
                pagine.faiPosto(arrotonda(r.Height), testata);
                ImpostaCarattereStampa(Font);
                StampaRigaElenco(r, banda, ImageList, pagine.sinistro());
            }
        }
        pagine.chiudiPagina();
    });
}

bool CPrintTreeView::Stampa(bool ShowDialog) {
    return documento(ShowDialog, Page, Title, [this] {
        Impaginatore pagine(Page, Title);
        const int32_t icona = ImageList ? arrotonda(ImageList->ImageHeight * P().TwipsPerPixelY()) : 0;
        // One node's line at the current height: its icon, then its text.
        const auto disegna = [&](const NodoStampa& nodo, int livello) {
            ImpostaCarattereStampa(Font);
            const std::string testo = TestoStampato(nodo.Text());
            const int32_t testoAlto = arrotonda(P().TextHeight(testo));
            const int32_t riga = std::max(testoAlto, icona);
            const double alto = P().CurrentY();
            const double x = somma32(pagine.sinistro(), int64_t(livello) * Indent);
            double xTesto = x;
            const std::string chiave = nodo.Image();
            if (ImageList && !chiave.empty()) {
                // A missing image leaves its place empty, as in a list row.
                core::SkipOnError passo;
                passo.step(
                    [&] { P().PaintPicture(ImageList->Picture(chiave), x, alto + (riga - icona) / 2.0); });
                xTesto = x + icona + P().TwipsPerPixelX() * 4;
            }
            P().setCurrentX(xTesto);
            P().setCurrentY(alto + (riga - testoAlto) / 2.0);
            P().Print(testo);
            P().setCurrentY(alto + riga);
        };
        // The nodes above the one being printed: a page that starts among a
        // node's children repeats their lines first, so that every page
        // says whose children it lists.
        std::vector<const NodoStampa*> antenati;
        const auto testata = [&] {
            ImpostaCarattereStampa(Font);
            P().setCurrentY(P().CurrentY() + P().TextHeight("A") / 2);
            for (std::size_t i = 0; i < antenati.size(); ++i)
                disegna(*antenati[i], int(i));
        };
        pagine.iniziaPagina(testata);
        std::function<void(const NodoStampa&, int)> stampaNodo = [&](const NodoStampa& nodo, int livello) {
            ImpostaCarattereStampa(Font);
            pagine.faiPosto(std::max(arrotonda(P().TextHeight(TestoStampato(nodo.Text()))), icona), testata);
            disegna(nodo, livello);
            if (PrintOnlyExpandedNodes && !nodo.Expanded())
                return;
            antenati.push_back(&nodo);
            for (std::size_t i = 0; i < nodo.ChildCount(); ++i)
                stampaNodo(nodo.Child(i), livello + 1);
            antenati.pop_back();
        };
        if (Control)
            for (std::size_t i = 0; i < Control->RootCount(); ++i)
                stampaNodo(Control->Root(i), 0);
        pagine.chiudiPagina();
    });
}

}  // namespace kaldu::printing
