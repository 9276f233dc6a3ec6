// The two grids of the windows, over tables of texts held in memory (rows
// of cells, in column order) that a window's logic object fills and reads.
//
// Columns are given once: a title, a width in twips (15 twips a pixel, as
// the forms measure) and whether the column is hidden; a hidden
// column keeps its cells, it is only not shown.
//
// GrigliaModificabile: the cells are edited in place; the last row is an
// empty "new row", and typing in it adds a row (a new empty row follows).
// Each edited cell goes through `normalizza` (the logic object's rule for
// that column) before it is kept. confermaModifica() ends an edit still
// open, so a window calls it before it checks or stores the rows.
//
// GrigliaSolaLettura: rows shown, never edited; a click and a double click
// on a data row hand the row (from 0) to the window, a click elsewhere
// (under the last row, on the headers) is ignored. Rows grow to their
// wrapped text.
#pragma once

#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

namespace kaldu::ui {

struct ColonnaGriglia {
    QString titolo;
    int larghezzaTwips = 1440;
    bool nascosta = false;
};

using RigheGriglia = std::vector<std::vector<std::string>>;

// Pixels of a width in twips.
inline int pixelDaTwips(int twips) {
    return twips / 15;
}

class GrigliaModificabile : public QTableWidget {
public:
    GrigliaModificabile(std::vector<ColonnaGriglia> colonne, QWidget* parent = nullptr);

    void carica(const RigheGriglia& righe);
    // The rows, without the new row.
    RigheGriglia righe() const;
    int numeroRighe() const { return rowCount() - 1; }
    // Removes the current row (not the new row); false when there is none.
    bool eliminaRigaCorrente();
    // Ends an edit still open, keeping what was typed.
    void confermaModifica();

    // The logic object's rule for column `colonna`: the text to keep.
    std::function<std::string(int colonna, const std::string& testo)> normalizza;

private:
    void cellaCambiata(int riga, int colonna);
    void aggiungiRigaNuova();
    bool carica_ = false;
};

class GrigliaSolaLettura : public QTableWidget {
public:
    GrigliaSolaLettura(std::vector<ColonnaGriglia> colonne, QWidget* parent = nullptr);

    void carica(const RigheGriglia& righe);

    std::function<void(int riga)> click;
    std::function<void(int riga)> doppioClick;
};

}  // namespace kaldu::ui
