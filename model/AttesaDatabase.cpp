// The wait for a locked database.
#include "model/AttesaDatabase.h"

namespace kaldu::model {

void AttendiDatabaseLibero(const std::string& cosa, const std::function<void()>& lavoro,
                           std::int64_t limiteMs) {
    platform::waitWhileHeld(cosa + ": database occupato da un altro processo, attendo", lavoro, limiteMs);
}

}  // namespace kaldu::model
