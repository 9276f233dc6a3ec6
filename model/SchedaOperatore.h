// The rules of the operator dialog, with no widgets: the operator text
// "code|name" split into the two boxes, the completeness check and the
// text handed back ("" when cancelled; the entry text unchanged when the
// dialog was closed any other way).
#pragma once

#include <string>

namespace kaldu::model {

class SchedaOperatore {
public:
    // Sets the operator text and the change flag and fills the boxes: the
    // first two parts of `params` split at "|", or both empty when it holds
    // no "|".
    void prepara(const std::string& params, bool modifica);

    std::string codice;
    std::string nominativo;
    bool modifica() const { return modifica_; }

    // "Conferma": false (message shown) when code or name is blank; else the
    // operator text becomes both trimmed and joined by "|".
    bool conferma();
    // "Chiudi": the operator text becomes empty.
    void chiudi() { testo_.clear(); }

    const std::string& testo() const { return testo_; }

private:
    std::string testo_;
    bool modifica_ = false;
};

}  // namespace kaldu::model
