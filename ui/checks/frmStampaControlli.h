// The check-results window of the shell: the statement the checks leave in
// TestoSql runs read-only on the company database of AziendaSelezionata and
// its rows are listed in LV under the query's column names, each ticked.
// "Stampa" prints the list (every row) on the printer, "Correggi" closes the
// window handing back the rows still ticked, "Chiudi" (or Escape) closes it
// handing back nothing; Enter clicks the focused button. The title goes
// into the band Label7.
//
// frmStampaControlliL (the sales-area check) is the same list with "Stampa"
// and "Chiudi" only and its fixed explanation in Label1.
#pragma once

#include "printing/EsitoControlli.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kaldu::ui {

class ListaSpuntabile;

class frmStampaControlli : public QDialog {
public:
    explicit frmStampaControlli(QWidget* parent = nullptr);

    // Lists the rows of TestoSql and shows the window modally; its result
    // is QDialog::Accepted when "Correggi" closed it. An error of the query
    // passes to the caller before the window shows.
    int mostra();
    // Shows the window with `titolo` and returns the values of the 1-based
    // column `colonna` of the rows still ticked when "Correggi" closed it;
    // nothing when it was closed otherwise. `opzione` is kept for the caller.
    std::vector<std::string> getColumnValues(const std::string& titolo, int colonna, int opzione);

    void impostaTitolo(const std::string& titolo);
    // "Stampa": every listed row and every column on the printer, the
    // columns measured in the page's font (those beyond the page's width on
    // further pages); false when nothing was printed (the printer dialog
    // cancelled, or an error, which is shown).
    bool stampa();
    const printing::EsitoControlli& esito() const { return esito_; }
    int opzione = 0;

    QLabel* Label7 = nullptr;
    ListaSpuntabile* LV = nullptr;

protected:
    // `conCorreggi`: whether the window has the "Correggi" button.
    frmStampaControlli(QWidget* parent, bool conCorreggi);
    QVBoxLayout* layout_ = nullptr;

private:
    void carica();

    printing::EsitoControlli esito_;
};

}  // namespace kaldu::ui
