// The settings file written together with a unit of work of the
// configuration database, as far as two files can be one.
//
// A store that changes both (the general parameters window) cannot replace
// the settings file before its transaction commits (a kill in between
// leaves the file one confirmation ahead of the database), nor after it
// with nothing on disk (a kill leaves it one behind). So:
//   1. the new settings text is written, whole and flushed, to a file of
//      its own beside the settings file (".Kaldu.ini.nuovo-<unique>");
//   2. inside the unit, table ImpostazioniInSospeso of the configuration
//      database receives that file's name with the text;
//   3. the unit commits;
//   4. the new file is renamed over the settings file and the row deleted.
// A start-up that finds a new file still beside the settings file settles
// on the side that committed: with its row in the database, the row's text
// becomes the settings file; without it, the file is thrown away.
//
// One store at a time: the lock file of the settings file ("Kaldu.ini.lck")
// is held, exclusively, from before the unit opens until the file is in
// place, so stations sharing the file put it in place in commit order, and
// a start-up never takes away a new file that is still to commit. The
// table is made the first time it is needed (databases made before it
// existed lack it).
#pragma once

#include "storage/FileLock.h"

#include <filesystem>
#include <string>

namespace kaldu::storage {
class Database;
}

namespace kaldu::model {

class SalvataggioImpostazioni {
public:
    // Takes the settings file's lock, waiting up to two minutes, with the
    // wait shown, while another station holds it; then the lock's error.
    explicit SalvataggioImpostazioni(const std::string& nomeFile);
    // A new file of a unit that did not commit (Concludi never called) is
    // removed.
    ~SalvataggioImpostazioni();
    SalvataggioImpostazioni(const SalvataggioImpostazioni&) = delete;
    SalvataggioImpostazioni& operator=(const SalvataggioImpostazioni&) = delete;

    // Steps 1 and 2 with the text Save would write (UTF-8), on the open
    // unit's connection `db`. Errors reach the caller; nothing is in place.
    void Prepara(const std::string& testo, storage::Database& db);
    // Step 4, after the unit committed: false when the new file could not
    // be renamed (it stays beside the settings file, with its row, for the
    // next start-up to put in place).
    bool Concludi();

private:
    std::filesystem::path file_;
    std::filesystem::path nuovo_;  // empty until Prepara wrote it
    storage::FileLock blocco_;
    bool concluso_ = false;
};

// At start-up, once the data folder is known: settles what a store killed
// half-way left beside `nomeFile` (see above). True when the settings file
// was replaced, so that the caller reads it again. Does nothing (and opens
// no database) when no new file is there, or while another station stores.
bool ConcludiImpostazioniInSospeso(const std::string& nomeFile);

}  // namespace kaldu::model
