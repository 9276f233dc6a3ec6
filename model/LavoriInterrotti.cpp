// What a company folder's marks say of work that did not end (LavoriInterrotti.h).
#include "model/LavoriInterrotti.h"

#include "core/Vb.h"
#include "model/ImportazioneInCorso.h"
#include "model/SegnoRicostruzione.h"

namespace kaldu::model {

std::string DescriviLavoriInterrotti(const std::string& azienda) {
    std::string testo = DescriviRicostruzioneInterrotta(azienda);
    const auto tipi = ImportazioniInterrotte(azienda);
    if (tipi.empty())
        return testo;
    std::string elenco;
    for (const auto& t : tipi)
        elenco += (elenco.empty() ? "" : ", ") + t;
    return testo + (testo.empty() ? "" : "; ") + "company " + core::Trim(azienda) + ": an import of " +
           elenco +
           " was interrupted (or is still running): its tables may be part new, part old; import again";
}

}  // namespace kaldu::model
