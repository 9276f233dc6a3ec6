// The super-journals that killed commits leave behind.
//
// A commit that writes several databases at once (a main database and the
// databases attached to it) first writes a super-journal beside the main
// database ("<main>-mj" and hex digits) listing the rollback journal of
// each database it writes, then has each journal name it, and removes it
// when the commit is done. A run killed between those steps can leave a
// super-journal that no journal names any more: nothing will ever read or
// remove it, and it would travel with every copy of the folder.
//
// One is orphaned when none of the journals it lists exists and names it
// (a journal that does is hot: the engine rolls it back on the next opening,
// reading the super-journal, which must stay until then).
#pragma once

#include <filesystem>
#include <string_view>

namespace kaldu::storage {

// Whether `name` is the name of a super-journal (of any database).
bool isSuperJournalName(std::string_view name);

// Whether the super-journal `superJournal` is orphaned. A file that cannot
// be read or verified is not taken for one: no FIFO or other special file
// is waited on, and nothing longer than the engine could have written is
// read (see SuperJournal.cpp).
bool isOrphanSuperJournal(const std::filesystem::path& superJournal);

// Removes the orphaned super-journals of `databaseFile` (in its folder,
// named after it); gives how many. Only for a caller that holds the
// database so that no other connection has it open (an exclusive lock, or
// its own exclusive opening): only a connection with the database open can
// be writing one of its super-journals.
int removeOrphanSuperJournals(const std::filesystem::path& databaseFile);

// As removeOrphanSuperJournals, for a caller about to open the database:
// its exclusive lock (FileLock) is taken for the time of the removal, never
// waited for. While another connection has the database open (or the lock
// cannot be had), or when the database does not exist, nothing is removed.
int removeOrphanSuperJournalsWhenUnused(const std::filesystem::path& databaseFile);

}  // namespace kaldu::storage
