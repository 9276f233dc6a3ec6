// Waiting for a database that another process holds.
//
// A synchronisation, or a load, may hold a company database locked for
// longer than SQLite's busy time-out: an order registration or a customer
// search that meets it then waits, with the wait shown (the hourglass and
// the wait notice, platform/WaitNotice.h), up to two minutes in all before
// it gives up with the lock's own error. The loop is platform's
// waitWhileHeld; here its notice says that a database is waited for.
#pragma once

#include "platform/WaitNotice.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kaldu::model {

inline constexpr std::int64_t kAttesaMassimaDatabaseMs = platform::kLongestWaitMs;
inline constexpr std::int64_t kPausaAttesaDatabaseMs = platform::kWaitPauseMs;

// Runs `lavoro`; while it fails because the database is locked by another
// process (3260, or 3045 for an exclusive opening), runs it again after a
// pause, until `limiteMs` have gone since the call; then the last error is
// raised. Any other error is raised at once. `lavoro` must leave nothing
// behind when it fails (one transaction, rolled back). `cosa` names the
// job in the notice.
void AttendiDatabaseLibero(const std::string& cosa, const std::function<void()>& lavoro,
                           std::int64_t limiteMs = kAttesaMassimaDatabaseMs);

}  // namespace kaldu::model
