// The master-account grid of the general parameters window, without
// widgets: the table of rows the grid edits (line, code, description,
// series, start number, as texts), the rule each edited column goes
// through, the check of "Conferma" and the rebuild of the master accounts
// from the rows.
//
// The rebuild removes every listed account and adds one per filled row, so
// the check must refuse before it every row the list could not take: an
// incomplete row, a second row with the same code and line (the list's
// key), a start number that is no 32-bit whole number. Once the check has
// passed, a failure of the rebuild is a failure of the database, and it
// reaches the caller, who runs the rebuild inside one unit of work.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kaldu::model {

class Mastri;

enum ColonnaMastri { kColLinea = 0, kColCodice, kColDescrizione, kColSerie, kColNumero };
inline constexpr int kNumeroColonneMastri = 5;

struct ColonnaGrigliaMastri {
    const char* intestazione;  // Italian heading, shown through Traduci
    int larghezzaTwips;
    const char* predefinito;  // the value a new row takes when none is typed
};
extern const std::array<ColonnaGrigliaMastri, kNumeroColonneMastri> kColonneMastri;

// The grid's caption, shown through Traduci.
inline constexpr const char* kTitoloGrigliaMastri = "Mastri Gestiti";

inline constexpr const char* kMsgCompletaMastri = "Completa Tutti i Dati Relativi ai Mastri !!";
inline constexpr const char* kMsgSerieLunga = "Inserire max 2 caratteri !!";
inline constexpr const char* kMsgCodiceNonIntero = "Il Codice Mastro deve essere un numero intero !!";

// One row: five cells in column order.
using RigaGrigliaMastri = std::vector<std::string>;

// The text an edited cell keeps (the message, when there is one, is shown
// here through Messaggio with the critical icon):
//   code: a number of digits gets at least two ("7" gives "07"); a
//         number that is not a whole number of digits ("7.6", "-5") is
//         refused with a message and the cell emptied; a text that is no
//         number stays as typed;
//   series: trimmed and upper-cased; longer than two characters, a
//         message and an empty cell;
//   start number: emptied when it is no number;
//   line, description: as typed.
std::string NormalizzaCellaMastri(int colonna, const std::string& testo);

class GrigliaMastri {
public:
    // The rows in use (RigheGriglia is their number).
    std::vector<RigaGrigliaMastri> DatiGriglia;

    // The rows of the listed accounts, in list order.
    void CaricaGrigliaMastri(const Mastri& mastri);
    // A new row: each column's default (0 for the start number).
    static RigaGrigliaMastri RigaNuova();

    // True when the rows may replace the accounts; otherwise the message
    // naming what is wrong has been shown (critical icon).
    bool ControllaGrigliaMastri() const;

    // Removes every listed account (with its row) and adds one per filled
    // row. Errors reach the caller; call it only after the check.
    void SalvaGrigliaMastri(Mastri& mastri) const;

    // A row whose code, description, series and start number are all blank
    // (the line is not looked at).
    static bool RigaVuota(const RigaGrigliaMastri& riga);
};

}  // namespace kaldu::model
