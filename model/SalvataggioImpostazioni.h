// The settings file written together with a unit of work of the
// configuration database, as far as two files can be one.
//
// A store that changes both (the general parameters window) cannot replace
// the settings file before its transaction commits (a kill in between
// leaves the file one confirmation ahead of the database), nor after it
// with nothing on disk (a kill leaves it one behind). So, holding the
// settings file's lock (core/FileINI.h, BloccoImpostazioni) from before the
// file is read until the end, as every writer of the file does:
//   1. the file is read as it is now and the settings' keys are set into
//      it (FileINI::Unisci); when no key is to be written, the store writes
//      nothing of the file and leaves no trace;
//   2. a mark is written, whole and flushed, beside the settings file
//      (".Kaldu.ini.nuovo-<unique>", holding the new text);
//   3. inside the unit, table ImpostazioniInSospeso of the configuration
//      database receives the mark's name with the text before (Prima) and
//      after (Testo) step 1;
//   4. the unit commits;
//   5. the file is read again, the keys that differ between the two texts
//      are set into it and it is replaced in one step; then the row is
//      deleted, and the mark removed last.
// So a mark beside the settings file is there whenever a row may be. Every
// store settles what marks it finds first, and so does a start-up: with its
// row in the database (the unit committed) the row's keys are set into the
// file as it is now, each one only where the file does not hold another
// text than Prima's (a key changed since, by a later save of the file or by
// hand, keeps its later text: an older waiting text never overwrites a
// later save); without a row, the mark goes. Then every row goes, and the
// marks after them, so that no row outlives its mark. A row of the kind
// made before Prima was kept (no Prima) holds the whole file: its keys are
// set whatever the file holds; one of that time whose mark is gone (its
// store killed between the rename and the row's deletion) is in the file
// already, and goes with the next settling or the next store.
//
// One store at a time: the lock file of the settings file ("Kaldu.ini.lck")
// is held, exclusively, from before the unit reads anything until the file
// is in place, so stations sharing the file put it in place in commit
// order, and a start-up never takes away a mark that is still to commit.
// The store takes its turn at the lock before its unit opens, as every
// writer of the file does (waited for in turn, shown as a wait for the
// settings file), so it never holds the configuration database while it
// waits for the lock; inside the unit the lock is already held. A store
// made inside a unit only tries the lock (no wait for one while holding
// the other): a try that finds it held fails, and the caller's wait tries
// the unit again after a pause in which nothing is held. Settled inside a
// unit, an earlier store's rows go with its commit; a unit that fails after
// settling leaves rows whose marks are gone, whose keys the file already
// holds. The table is
// made the first time it is needed (databases made before it existed lack
// it), and given its column Prima when it was made without.
#pragma once

#include "platform/IniFile.h"
#include "storage/FileLock.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kaldu::storage {
class Database;
}

namespace kaldu::core {
class FileINI;
}

namespace kaldu::model {

class SalvataggioImpostazioni {
public:
    // Takes the settings file's lock (waited for in turn, shown, when no
    // unit is open; only tried inside one) and settles the marks of earlier
    // stores. While the configuration database is held by
    // another process during the settling, waits for it as every write does,
    // with the lock let go during each pause, so that other writers of the
    // file are not kept waiting by this wait; then the error. A settings
    // file that is a link is the file it names.
    explicit SalvataggioImpostazioni(const std::string& nomeFile);
    // A mark of a unit that did not commit (Concludi never called) is
    // removed.
    ~SalvataggioImpostazioni();
    SalvataggioImpostazioni(const SalvataggioImpostazioni&) = delete;
    SalvataggioImpostazioni& operator=(const SalvataggioImpostazioni&) = delete;

    // Steps 1 to 3 for the settings `ini`, on the open unit's connection
    // `db`. Errors reach the caller, a value the file cannot hold among
    // them, and a settings file that step 5 could not replace (read-only,
    // not a file, a link whose file went missing: one that cannot be read,
    // or a link out of the data root, fails before), so that the unit is
    // undone; nothing is in place.
    void Prepara(core::FileINI& ini, storage::Database& db);
    // Step 5, after the unit committed: true when the file holds the keys
    // (written now, or none to write); false when it could not be read or
    // replaced (mark and row stay, for the next store or start-up to set).
    bool Concludi();

private:
    std::filesystem::path nome_;  // the settings file as the application names it (a link kept)
    std::filesystem::path file_;
    std::filesystem::path nuovo_;  // the mark; empty until Prepara wrote it
    storage::FileLock blocco_;
    core::FileINI* ini_ = nullptr;
    std::optional<platform::IniDocument> prima_, dopo_;
    bool concluso_ = false;
};

// At start-up, once the data folder is known: settles what a store killed
// half-way left beside `nomeFile` (see above). True when the settings file
// was written, so that the caller reads it again. Does nothing (and opens
// no database) when no mark is there, or while another station stores.
// When what waits cannot be put in place (the file read-only, unreadable,
// a link out of the data root; the configuration database not open),
// kaldu::Error with the reason: mark and row stay, and every start-up
// tries again until it is settled.
bool ConcludiImpostazioniInSospeso(const std::string& nomeFile);

}  // namespace kaldu::model
