// A company database made a replica, as `environment create` leaves it:
// its tables exchanged with a master beside it, every write to them logged
// by the change capture.
#pragma once

#include "storage/Database.h"
#include "storage/Replica.h"

#include <filesystem>
#include <vector>

namespace kaldu::hostfiles::test {

// Replaces `file` (closed) by a replica of a master copied from it,
// exchanging `tables`; the master stays beside it as "sede.mdb".
inline void rendiReplica(const std::filesystem::path& file, const std::vector<const char*>& tables) {
    const auto master = file.parent_path() / "sede.mdb";
    std::filesystem::copy_file(file, master, std::filesystem::copy_options::overwrite_existing);
    auto db = storage::Database::open(master, {.exclusive = true});
    for (const char* t : tables)
        db->setTableProperty(t, "Replicable", storage::Value("T"));
    storage::makeReplica(*db, file, "sede");
}

}  // namespace kaldu::hostfiles::test
