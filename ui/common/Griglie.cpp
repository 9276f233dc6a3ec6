// The editable and the read-only grid.
#include "ui/common/Griglie.h"

#include "ui/common/Protetto.h"

#include <QApplication>
#include <QHeaderView>

namespace kaldu::ui {

namespace {

// Hidden columns are created like the others, so a cell's index in a row of texts is also its
// column number here. The default width of 1440 twips gives 1440 / 15 = 96 pixels.
void impostaColonne(QTableWidget& g, const std::vector<ColonnaGriglia>& colonne) {
    g.setColumnCount(int(colonne.size()));
    QStringList titoli;
    for (const auto& c : colonne)
        titoli << c.titolo;
    g.setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < int(colonne.size()); ++i) {
        g.setColumnWidth(i, pixelDaTwips(colonne[std::size_t(i)].larghezzaTwips));
        g.setColumnHidden(i, colonne[std::size_t(i)].nascosta);
    }
    g.verticalHeader()->setVisible(false);
}

// Puts an item in each column, blank where `celle` is short, and ignores cells past the last
// column: with three columns, {"a"} gives "a", "", "". setItem raises cellChanged, so the editable
// grid calls this with carica_ set.
void riempiRiga(QTableWidget& g, int riga, const std::vector<std::string>& celle) {
    for (int c = 0; c < g.columnCount(); ++c) {
        const std::string testo = std::size_t(c) < celle.size() ? celle[std::size_t(c)] : std::string();
        g.setItem(riga, c, new QTableWidgetItem(QString::fromStdString(testo)));
    }
}

}  // namespace

GrigliaModificabile::GrigliaModificabile(std::vector<ColonnaGriglia> colonne, QWidget* parent)
    : QTableWidget(parent) {
    impostaColonne(*this, colonne);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(this, &QTableWidget::cellChanged, this, protetto([this](int r, int c) { cellaCambiata(r, c); }));
    // Creates the new row, so that rowCount() is 1 and numeroRighe() is 0; with no row at all
    // numeroRighe() would give -1.
    carica({});
}

// carica_ mutes cellaCambiata while the cells are filled; otherwise loaded texts would go through
// `normalizza` and filling the last row would add rows. Three rows loaded leave rowCount() at 4,
// the new row at index 3.
void GrigliaModificabile::carica(const RigheGriglia& righe) {
    carica_ = true;
    setRowCount(0);
    setRowCount(int(righe.size()));
    for (int r = 0; r < int(righe.size()); ++r)
        riempiRiga(*this, r, righe[std::size_t(r)]);
    aggiungiRigaNuova();
    carica_ = false;
}

// Hidden columns are included and a cell without an item reads as empty, so each row has
// columnCount() texts. Text still in an open editor is not in the items yet.
RigheGriglia GrigliaModificabile::righe() const {
    RigheGriglia r;
    for (int i = 0; i < numeroRighe(); ++i) {
        std::vector<std::string> celle;
        for (int c = 0; c < columnCount(); ++c)
            celle.push_back(item(i, c) ? item(i, c)->text().toStdString() : std::string());
        r.push_back(std::move(celle));
    }
    return r;
}

bool GrigliaModificabile::eliminaRigaCorrente() {
    const int r = currentRow();
    // currentRow() is -1 when no cell is current; with three data rows, index 3 is the new row and
    // is refused.
    if (r < 0 || r >= numeroRighe())
        return false;
    removeRow(r);
    return true;
}

void GrigliaModificabile::confermaModifica() {
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is a child of the viewport (the one with the focus
    // when there are several).
    QWidget* editor = QApplication::focusWidget();
    if (editor == nullptr || !viewport()->isAncestorOf(editor)) {
        editor = nullptr;
        for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
    }
    // The focus may be on a widget inside the editor, while the view knows only the editor itself,
    // the direct child of the viewport.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        return;
    // The commit raises cellChanged, so cellaCambiata has normalised the text and added a new row
    // if needed before this returns. It must precede the close, which discards the editor.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GrigliaModificabile::cellaCambiata(int riga, int colonna) {
    if (carica_)
        return;
    // The setText calls below raise cellChanged again; the flag keeps them from re-entering this
    // method.
    carica_ = true;
    auto* cella = item(riga, colonna);
    if (cella && normalizza) {
        const std::string prima = cella->text().toStdString();
        const std::string dopo = normalizza(colonna, prima);
        if (dopo != prima)
            cella->setText(QString::fromStdString(dopo));
    }
    // Tests the text after `normalizza`, so one reduced to nothing adds no row. With two data
    // rows, typing in row 2 (rowCount() 3) makes it a data row and row 3 the new one.
    if (riga == rowCount() - 1 && cella && !cella->text().isEmpty()) {
        // Defaults go only into cells still empty, never into the column just edited, and do not
        // pass through `normalizza`.
        for (int c = 0; c < columnCount() && std::size_t(c) < predefiniti.size(); ++c)
            if (c != colonna && item(riga, c) && item(riga, c)->text().isEmpty())
                item(riga, c)->setText(QString::fromStdString(predefiniti[std::size_t(c)]));
        aggiungiRigaNuova();
    }
    carica_ = false;
}

void GrigliaModificabile::aggiungiRigaNuova() {
    const int r = rowCount();
    insertRow(r);
    riempiRiga(*this, r, {});
}

GrigliaSolaLettura::GrigliaSolaLettura(std::vector<ColonnaGriglia> colonne, QWidget* parent)
    : QTableWidget(parent) {
    impostaColonne(*this, colonne);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    // Only a cell of a data row gives these signals.
    connect(this, &QTableWidget::cellClicked, this, protetto([this](int r) {
                // The signal gives row and column, and protetto passes on only the leading row.
                // `click` may be unset, and calling an empty std::function would throw.
                if (click && r >= 0 && r < rowCount())
                    click(r);
            }));
    connect(this, &QTableWidget::cellDoubleClicked, this, protetto([this](int r) {
                if (doppioClick && r >= 0 && r < rowCount())
                    doppioClick(r);
            }));
}

void GrigliaSolaLettura::carica(const RigheGriglia& righe) {
    setRowCount(0);
    setRowCount(int(righe.size()));
    for (int r = 0; r < int(righe.size()); ++r)
        riempiRiga(*this, r, righe[std::size_t(r)]);
    // Row heights depend on the wrapped texts, so they are measured after the cells are filled.
    resizeRowsToContents();
}

}  // namespace kaldu::ui
