// The rules of the participation dialog.
#include "model/SchedaAziendaManif.h"

#include "core/Messaggio.h"
#include "core/Vb.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"

namespace kaldu::model {

// Supplies the participation dialog with companies and their lines, and keeps its choices
// consistent. The entries must be in SchedaAziendaManif before carica, which turns the in-values
// into list positions; conferma turns the positions back into texts. The lines shown depend on the
// company, so a company is chosen first and choosing one drops the line.
std::vector<VoceAzienda> VociAziende(const Aziende& aziende) {
    std::vector<VoceAzienda> voci;
    for (int32_t i = 1; i <= aziende.Count(); ++i) {
        auto a = aziende.Item(i);
        // An absent item is skipped, so a position in the result can differ from the number in the
        // application's list.
        if (!a)
            continue;
        VoceAzienda v{a->Azienda, a->RagioneSociale, {}};
        auto linee = a->Linee();
        for (int32_t j = 1; linee && j <= linee->Count(); ++j)
            if (auto l = linee->Item(j))
                v.linee.push_back({l->Linea, l->Descrizione});
        voci.push_back(std::move(v));
    }
    return voci;
}

FontiManifestazione FontiDaApplicazione() {
    FontiManifestazione f;
    // Each call asks the application object again, so later changes to the companies are seen; a
    // missing list counts as empty.
    f.aziende = [] {
        auto aziende = Applicazione().Aziende();
        return aziende ? VociAziende(*aziende) : std::vector<VoceAzienda>{};
    };
    f.numeroEventi = [] {
        auto eventi = Applicazione().Manifestazioni();
        return eventi ? eventi->Count() : 0;
    };
    f.confronto = [] { return EventoDiConfronto(Applicazione()); };
    return f;
}

const std::vector<VoceLinea>& SchedaAziendaManif::linee() const {
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<VoceLinea> nessuna;
    return azienda_ < 0 ? nessuna : aziende[azienda_].linee;
}

bool SchedaAziendaManif::carica() {
    if (aziende.empty()) {
        core::Messaggio("Nessuna Azienda memorizzata sul Sistema!", 4096);
        return false;
    }
    int scelta = 0;
    // A bare code is expected here. conferma writes code and name into the same field, so the
    // in-values must be set again before another carica.
    const std::string codice = core::Trim(valori.MyCmbAzienda);
    for (std::size_t i = 0; i < aziende.size() && !codice.empty(); ++i)
        if (core::Trim(aziende[i].codice) == codice) {
            scelta = int(i);
            break;
        }
    // Must come before the line search: it resets linea_, and linee() depends on azienda_. Without
    // a match the first company is taken.
    scegliAzienda(scelta);
    const std::string linea = core::Trim(valori.MyCmbLinea);
    for (std::size_t i = 0; i < linee().size() && !linea.empty(); ++i)
        if (core::Trim(linee()[i].codice) == linea) {
            linea_ = int(i);
            break;
        }
    if (linee().size() == 1 && linea_ < 0)
        linea_ = 0;
    collezione = valori.MytxtCollezione;
    descrizione = valori.MytxtDescrColl;
    return true;
}

void SchedaAziendaManif::scegliAzienda(int posizione) {
    azienda_ = (posizione >= 0 && posizione < int(aziende.size())) ? posizione : -1;
    linea_ = -1;
}

void SchedaAziendaManif::scegliLinea(int posizione) {
    linea_ = (posizione >= 0 && posizione < int(linee().size())) ? posizione : -1;
}

bool SchedaAziendaManif::conferma() {
    if (core::Trim(collezione).empty()) {
        core::Messaggio("Collezione Obbligatoria!!", 16);
        return false;
    }
    if (core::Trim(descrizione).empty()) {
        core::Messaggio("Descrizione Collezione !!", 16);
        return false;
    }
    // No company chosen, or one with lines and none of them chosen.
    if (azienda_ < 0 || (!linee().empty() && linea_ < 0)) {
        core::Messaggio("Linea Obbligatoria !!", 16);
        return false;
    }
    valori.MyCmbAziendaListIndex = azienda_;
    valori.MyCmbLineaListIndex = linea_;
    // RigaDaDialogo cuts this text at fixed positions, which needs a two-character code.
    valori.MyCmbAzienda = aziende[azienda_].testo();
    valori.MyCmbLinea = linea_ < 0 ? "" : linee()[linea_].testo();
    valori.MytxtCollezione = collezione;
    valori.MytxtDescrColl = descrizione;
    return true;
}

}  // namespace kaldu::model
