// What a company folder's marks say of work that did not end: an
// interrupted rebuild of the environment (model/SegnoRicostruzione.h) and
// interrupted imports (model/ImportazioneInCorso.h), told in one line for
// the reports of the roads that read the company's tables.
#pragma once

#include <string>

namespace kaldu::model {

// One readable line on the interrupted work of company `azienda`; empty
// when there is none. An interrupted rebuild is told first, as it leaves
// the company database elsewhere.
std::string DescriviLavoriInterrotti(const std::string& azienda);

}  // namespace kaldu::model
