// The rules of the operator dialog.
#include "model/SchedaOperatore.h"

#include "core/Messaggio.h"
#include "core/Vb.h"

namespace kaldu::model {

void SchedaOperatore::prepara(const std::string& params, bool modifica) {
    testo_ = params;
    modifica_ = modifica;
    codice.clear();
    nominativo.clear();
    const auto primo = params.find('|');
    if (primo == std::string::npos)
        return;
    // With "A1|Name|x" the bars are at 2 and 7, so the name takes 4 characters from position 3.
    // Without a second bar it runs to the end.
    const auto secondo = params.find('|', primo + 1);
    codice = params.substr(0, primo);
    nominativo =
        params.substr(primo + 1, secondo == std::string::npos ? std::string::npos : secondo - primo - 1);
}

bool SchedaOperatore::conferma() {
    if (core::Trim(codice).empty() || core::Trim(nominativo).empty()) {
        core::Messaggio("Parametri inseriti insufficienti", 0);
        return false;
    }
    // Set only after both checks pass, so a refused confirmation leaves the earlier operator text
    // in place.
    testo_ = core::Trim(codice) + "|" + core::Trim(nominativo);
    return true;
}

}  // namespace kaldu::model
