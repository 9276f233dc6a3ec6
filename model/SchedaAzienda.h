// The rules of the company window and of the product-line window, with no
// widgets: the code boxes' key filter, the code and line-entry formats, the
// line list with its add / change / remove, the checks of "Conferma" with
// their messages (through Messaggio) and the values handed back to the
// opener. Both windows only bind their controls to these objects.
//
// Results handed back: an empty MyTxtAzienda (adding) or MyTxtDescrAzienda
// (changing) means the window was closed without confirming.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

class Aziende;

// The key filter of the company window's code boxes: digits and Backspace
// pass; Enter is discarded with a beep (`beep` set); every other key is
// discarded silently. Returns the key that remains (0 when discarded).
int16_t FiltroTastoCodice(int16_t KeyAscii, bool& beep);

// A code box's text on leaving it: trimmed, then a numeric text formatted
// with "00" ("7" gives "07"); any other text comes back trimmed.
std::string CodiceDueCifre(const std::string& testo);

// One entry of the line list: the code formatted with "@@" (a single
// character right-aligned after a blank), " - " and the description.
std::string VoceLinea(const std::string& linea, const std::string& descrizione);
// The parts of an entry, split at the " - " that follows the code, so that
// an entry built with a one- or two-character code, padded or not, gives
// back the code and the description it was built from.
std::string CodiceDaVoce(const std::string& voce);
std::string DescrizioneDaVoce(const std::string& voce);

// The product-line window: Linea and Descrizione are set by the opener and
// read back; "Chiudi" leaves them as the opener gave them.
class SchedaLinea {
public:
    std::string Linea;
    std::string Descrizione;
    bool codiceModificabile = true;

    // "Conferma" with the two boxes' texts: false (message shown) when the
    // code or the description is blank; otherwise both are taken as typed.
    bool conferma(const std::string& txtLinea, const std::string& txtDescr);
};

class SchedaAzienda {
public:
    // The boxes as the opener fills them and the user changes them.
    std::string txtAzienda;
    std::string txtVorsep;
    std::string txtDescrAzienda;
    int optTipologia = 0;  // -1 when no type is chosen
    std::vector<std::string> ListLinee;
    bool codiceModificabile = true;  // true to add a company, false to change one

    // The results.
    std::string MyTxtAzienda;
    std::string MyTxtCodice;
    std::string MyTxtDescrAzienda;
    std::string MyLblPathDWH;
    int16_t MyOptTipologia = 0;
    int32_t LineeCount = 0;
    std::vector<std::string> Linee;  // the entries of ListLinee as confirmed, LineeCount of them

    // Whether the host-code box is hidden for the import kind; an empty box
    // then receives "000" (called each time the window becomes active).
    bool attivazione(int16_t tipoImportazione);

    // "Aggiungi" with the line window's result (none when it was closed):
    // adds the entry unless the code is blank or already listed.
    bool aggiungiLinea(const std::optional<SchedaLinea>& esito);
    // "Modifica" of entry `indice` (from 0) with the line window's result
    // (its values unchanged when it was closed): the entry is replaced by
    // the one built from the result, as the last entry.
    void modificaLinea(int indice, const SchedaLinea& esito);
    // The line window as "Modifica" fills it for entry `indice`.
    SchedaLinea lineaDaModificare(int indice) const;
    // "Elimina" of entry `indice`: asks, and removes it on Yes.
    bool eliminaLinea(int indice);

    // "Conferma": false (message shown, window stays open) on a blank or
    // zero code, a blank name, or, while adding, a code already stored
    // under a name that is not blank; otherwise the results are set.
    bool conferma(const Aziende* aziende);
    // "Chiudi": the four text results become empty.
    void chiudi();
};

}  // namespace kaldu::model
