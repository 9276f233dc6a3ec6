// The title of the plain message boxes that show no title of their own
// (the registration's and the customer search's complaints): the
// application's name, untranslated.
#pragma once

namespace kaldu::model {

inline constexpr const char* kTitoloApplicazione = "Vedadudi Zezave";

}  // namespace kaldu::model
