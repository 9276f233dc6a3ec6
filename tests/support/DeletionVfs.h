// A file system for the engine whose deletions a test decides: the default
// one with its xDelete replaced, registered under a name of its own (never
// as the default), for the tests that stop a commit over several databases
// at its last steps.
#pragma once

#include <sqlite3.h>

namespace kaldu::test {

// The default file system's own deletion, for a replacement to fall back on.
inline int deleteAsUsual(const char* name, int syncDir) {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base->xDelete(base, name, syncDir);
}

// Registers, once, the default file system with `Delete` in place of its
// deletion, under `name`; gives the name to open a database with, or
// nullptr when it could not be registered.
template <int (*Delete)(sqlite3_vfs*, const char*, int)> const char* vfsWithDelete(const char* name) {
    static sqlite3_vfs vfs = [name] {
        sqlite3_vfs v = *sqlite3_vfs_find(nullptr);
        v.zName = name;
        v.xDelete = Delete;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

}  // namespace kaldu::test
