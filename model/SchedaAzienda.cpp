// The company and product-line windows' rules.
#include "model/SchedaAzienda.h"

#include "core/Messaggio.h"
#include "core/Shell.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "platform/MessageBox.h"

namespace kaldu::model {

namespace {
// Holds the company and product-line rules apart from the controls. A product line lives in
// ListLinee as one text, code and description joined by a separator, so building and splitting an
// entry must stay in step. A change takes an entry apart with lineaDaModificare, has SchedaLinea
// check the new texts and rebuilds it with modificaLinea; the opener's results change on conferma
// or chiudi, not while editing.
constexpr int16_t kBackspace = 8;
constexpr int16_t kInvio = 13;
constexpr int kIconaCritica = 16;
constexpr int kSiNoModale = 4100;
constexpr std::string_view kSeparatoreVoce = " - ";
}  // namespace

int16_t FiltroTastoCodice(int16_t KeyAscii, bool& beep) {
    beep = false;
    if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == kBackspace)
        return KeyAscii;
    beep = KeyAscii == kInvio;
    return 0;
}

std::string CodiceDueCifre(const std::string& testo) {
    return core::Format(std::string_view(core::Trim(testo)), "00");
}

std::string VoceLinea(const std::string& linea, const std::string& descrizione) {
    std::string codice = linea;
    // Code "A" with "Scarpe" gives " A - Scarpe"; an empty code becomes two blanks, and a longer
    // one is not cut.
    if (codice.size() < 2)
        codice.insert(0, 2 - codice.size(), ' ');
    return codice + std::string(kSeparatoreVoce) + descrizione;
}

namespace {
// Where the code of an entry ends: the first " - " after the code's first
// character. A code is one or two characters, stored trimmed, so reading
// fixed positions would cut a one-character code's description; a code
// that is itself "-" is still told apart from the separator.
std::size_t fineCodice(const std::string& voce) {
    // Code "-" with "Scarpe" is stored as " - - Scarpe": a search from 0 would match at once and
    // give an empty code, while from 1 it matches at 2 and gives " -".
    return voce.empty() ? std::string::npos : voce.find(kSeparatoreVoce, 1);
}
}  // namespace

std::string CodiceDaVoce(const std::string& voce) {
    const auto fine = fineCodice(voce);
    // The padding blank stays in the result, so a caller that compares codes must trim it.
    return fine == std::string::npos ? voce : voce.substr(0, fine);
}

std::string DescrizioneDaVoce(const std::string& voce) {
    const auto fine = fineCodice(voce);
    return fine == std::string::npos ? std::string{} : voce.substr(fine + kSeparatoreVoce.size());
}

bool SchedaLinea::conferma(const std::string& txtLinea, const std::string& txtDescr) {
    if (core::Trim(txtLinea).empty()) {
        core::Messaggio("Codice Linea Obbligatorio !!", kIconaCritica);
        return false;
    }
    if (core::Trim(txtDescr).empty()) {
        core::Messaggio("Descrizione Linea Obbligatoria !!", kIconaCritica);
        return false;
    }
    Linea = txtLinea;
    Descrizione = txtDescr;
    return true;
}

bool SchedaAzienda::attivazione(int16_t tipoImportazione) {
    if (tipoImportazione != 1)
        return false;
    // Fills the box when it is empty, so a code typed earlier survives the next activation.
    if (txtVorsep.empty())
        txtVorsep = "000";
    return true;
}

bool SchedaAzienda::aggiungiLinea(const std::optional<SchedaLinea>& esito) {
    if (!esito)
        return false;
    const std::string codice = core::Trim(esito->Linea);
    if (codice.empty())
        return false;
    // Both sides are trimmed because a stored one-character code is padded. The comparison is of
    // text: "7" and "07" count as two codes.
    for (const auto& voce : ListLinee)
        if (core::Trim(CodiceDaVoce(voce)) == codice)
            return false;
    ListLinee.push_back(VoceLinea(esito->Linea, esito->Descrizione));
    return true;
}

SchedaLinea SchedaAzienda::lineaDaModificare(int indice) const {
    SchedaLinea l;
    if (indice < 0 || indice >= static_cast<int>(ListLinee.size()))
        return l;
    l.Linea = CodiceDaVoce(ListLinee[indice]);
    l.Descrizione = DescrizioneDaVoce(ListLinee[indice]);
    // modificaLinea does not look for duplicates as aggiungiLinea does, so the code must stay
    // fixed during a change.
    l.codiceModificabile = false;
    return l;
}

void SchedaAzienda::modificaLinea(int indice, const SchedaLinea& esito) {
    if (indice < 0 || indice >= static_cast<int>(ListLinee.size()))
        return;
    // Entries after indice move up by one: changing entry 0 of three leaves it at 2, so the old
    // index must not be reused.
    ListLinee.erase(ListLinee.begin() + indice);
    ListLinee.push_back(VoceLinea(esito.Linea, esito.Descrizione));
}

bool SchedaAzienda::eliminaLinea(int indice) {
    if (indice < 0 || indice >= static_cast<int>(ListLinee.size()))
        return false;
    const std::string domanda =
        core::Shell().Traduci("Confermi eliminazione Linea") + " " + core::Trim(ListLinee[indice]) + " ?";
    if (core::Messaggio(domanda, kSiNoModale) != platform::IDYES)
        return false;
    ListLinee.erase(ListLinee.begin() + indice);
    return true;
}

bool SchedaAzienda::conferma(const Aziende* aziende) {
    const std::string codice = core::Trim(txtAzienda);
    if (codice.empty() || core::Val(codice) == 0) {
        core::Messaggio("Codice Azienda Obbligatorio !!", kIconaCritica);
        return false;
    }
    if (core::Trim(txtDescrAzienda).empty()) {
        core::Messaggio("Descrizione Azienda Obbligatoria !!", kIconaCritica);
        return false;
    }
    // The lookup uses the two-digit form, so "7" finds company "07". A stored company with a blank
    // name does not block the code, and a null list skips the check.
    if (codiceModificabile && aziende) {
        const auto esistente = aziende->Item(CodiceDueCifre(codice));
        if (esistente && !core::Trim(esistente->RagioneSociale).empty()) {
            core::Messaggio("Azienda Gia' Memorizzata !!", kIconaCritica);
            return false;
        }
    }
    MyTxtAzienda = codice;
    MyTxtCodice = core::Trim(txtVorsep);
    MyTxtDescrAzienda = core::Trim(txtDescrAzienda);
    MyLblPathDWH = " ";
    // With no type chosen (-1), MyOptTipologia keeps its earlier value.
    if (optTipologia >= 0 && optTipologia <= 3)
        MyOptTipologia = static_cast<int16_t>(optTipologia);
    LineeCount = static_cast<int32_t>(ListLinee.size());
    Linee = ListLinee;
    return true;
}

void SchedaAzienda::chiudi() {
    // The type and the confirmed lines keep their last values, so the opener must look at the
    // texts first.
    MyTxtAzienda.clear();
    MyTxtCodice.clear();
    MyTxtDescrAzienda.clear();
    MyLblPathDWH.clear();
}

}  // namespace kaldu::model
