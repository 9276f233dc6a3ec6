// The work of Ordine::Registra without the application object around it:
// what the registration needs of the company in work and where a new
// number comes from are passed in, so that tests and the benchmark can run
// it on a database of their own.
#pragma once

#include "model/Ordine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kaldu::model {

// The company in work (AziendaSelezionata in Aziende) as the registration
// sees it: its name decides the delivery-date rule, its type the article
// rule.
struct AziendaInLavoro {
    std::string RagioneSociale;
    int16_t Tipologia = 0;
};

// Gives the next order number as decimal text (the shell's NuovoNumeroOrdine).
using FonteNumeroOrdine = std::function<std::string(const Ordine&)>;

// How often a taken number is replaced, or a changed order looked up again,
// before the registration gives up; and the tries of a refused Edit.
inline constexpr int kMaxNuoviNumeri = 100;
inline constexpr int kMaxTentativiModifica = 5;
inline constexpr int kPausaTentativoModificaMs = 50;

// Stores header and lines in one transaction and raises the first error;
// after an error the database is as it was and `ordine.Numero` is back at
// the number it had on entry. A database locked by another process is
// waited for, up to two minutes with the wait shown (model/AttesaDatabase.h).
void ScriviOrdine(Ordine& ordine, const AziendaInLavoro& azienda, const FonteNumeroOrdine& nuovoNumero);

}  // namespace kaldu::model
