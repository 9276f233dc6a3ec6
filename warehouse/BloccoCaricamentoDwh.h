// One warehouse load at a time per data root.
//
// dwh.log and cobol.log sit at fixed paths of the data root, so two loads
// at once (of two companies too) would mix their logs and send one
// company's unrecognised lines to the other's host. The load and the replay
// of host lines hold this lock exclusively, for their whole run; the copy
// of the warehouse tables into a company database holds it shared, so it
// never reads a warehouse database that a load is writing or replacing.
//
// The lock is the storage layer's file lock on a file of the log folder
// ("c:\vorsep\kaldu2000\caricamento-dwh.lck"); it never waits, and it goes
// with the process that holds it, a killed one included.
#pragma once

#include "storage/FileLock.h"

#include <string>

namespace kaldu::warehouse {

class BloccoCaricamentoDwh {
public:
    enum class Modo { Carico, Lettura };

    BloccoCaricamentoDwh() = default;
    // Makes the log folder when missing. Throws kaldu::Error 3045, whose
    // description begins with "CARICAMENTO IN CORSO: " and says why, when
    // another load holds the lock against this one; any other error when
    // the lock file cannot be made.
    explicit BloccoCaricamentoDwh(Modo modo);

private:
    storage::FileLock lock_;
};

}  // namespace kaldu::warehouse
