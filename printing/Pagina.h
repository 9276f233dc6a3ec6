// What the page printers are given: the page (`CPage`: paper, orientation,
// margins in centimetres, footer) and a text with its font and alignment
// (`CText`), the lists and image lists they print (`ElencoDaStampare`,
// `ElencoImmagini`), and the node interface of a tree to print
// (`AlberoStampa`), which the windows implement over their own trees so that
// this library needs none of theirs.
#pragma once

#include "platform/Printer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::printing {

// A font: name, size, bold, italic, strikethrough, underline.
using Carattere = platform::PrinterFont;

// Alignments of a text or a column.
inline constexpr int16_t ALLINEA_SINISTRA = 0;
inline constexpr int16_t ALLINEA_DESTRA = 1;
inline constexpr int16_t ALLINEA_CENTRO = 2;

struct CText {
    std::string Text;
    Carattere Font;
    int16_t Alignment = ALLINEA_SINISTRA;
};

// Margins in centimetres; turned into twips by twipsDaCentimetri.
struct CPage {
    int16_t PaperSize = platform::PAPER_A4;
    int16_t Orientation = platform::ORIENTATION_PORTRAIT;
    double TopMargin = 1;
    double BottomMargin = 1;
    double LeftMargin = 1;
    double RightMargin = 1;
    CText Footer;
};

// Centimetres in twips, rounded (1 cm = 1440 / 2.54 twips).
int32_t twipsDaCentimetri(double centimetri);

// A column header of a list: 1-based index, title, width in twips,
// alignment.
struct ColonnaElenco {
    int Index = 1;
    std::string Text;
    double Width = 0;
    int16_t Alignment = ALLINEA_SINISTRA;
};

// An item of a list: its text (first column), height in twips, small-icon
// key (none when not set) and sub-item texts (SubItems(1) is the second
// column).
struct ElementoElenco {
    std::string Text;
    double Height = 0;
    std::optional<std::string> SmallIcon;
    std::vector<std::string> SubItems;

    // The sub-item `n` (1-based); a missing one is error 380.
    const std::string& SubItem(int n) const;
};

// A list as printed: its columns in display order and its items.
struct ElencoDaStampare {
    std::vector<ColonnaElenco> ColumnHeaders;
    std::vector<ElementoElenco> ListItems;
};

// An image list: image height in pixels and pictures (files or resource
// paths) by key.
struct ElencoImmagini {
    int ImageHeight = 16;
    std::map<std::string, std::string> Immagini;

    // The picture of `key`; an unknown key is error 5.
    const std::string& Picture(const std::string& key) const;
};

// A node of a tree to print.
class NodoStampa {
public:
    virtual ~NodoStampa() = default;
    virtual std::string Text() const = 0;
    virtual std::string Image() const = 0;  // key in the image list, "" for none
    virtual bool Expanded() const = 0;
    virtual std::size_t ChildCount() const = 0;
    virtual const NodoStampa& Child(std::size_t i) const = 0;  // in sibling order
};

// A tree to print: its root nodes in order.
class AlberoStampa {
public:
    virtual ~AlberoStampa() = default;
    virtual std::size_t RootCount() const = 0;
    virtual const NodoStampa& Root(std::size_t i) const = 0;
};

// A tree held as values, for a window that copies its tree before printing.
struct NodoAlbero : NodoStampa {
    std::string testo, immagine;
    bool espanso = false;
    std::vector<NodoAlbero> figli;

    NodoAlbero() = default;
    NodoAlbero(std::string t, std::string img = "", bool esp = false, std::vector<NodoAlbero> f = {})
        : testo(std::move(t)), immagine(std::move(img)), espanso(esp), figli(std::move(f)) {}
    std::string Text() const override { return testo; }
    std::string Image() const override { return immagine; }
    bool Expanded() const override { return espanso; }
    std::size_t ChildCount() const override { return figli.size(); }
    const NodoStampa& Child(std::size_t i) const override { return figli.at(i); }
};

struct AlberoValori : AlberoStampa {
    std::vector<NodoAlbero> radici;
    std::size_t RootCount() const override { return radici.size(); }
    const NodoStampa& Root(std::size_t i) const override { return radici.at(i); }
};

}  // namespace kaldu::printing
