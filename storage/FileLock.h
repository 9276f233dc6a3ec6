// The lock that makes an exclusive opening exclusive.
//
// Every opening of a database takes a lock on "<database file>.lck": shared
// for a shared opening, exclusive for an exclusive one, never waiting. A
// second opener that cannot have its lock is refused (3045), as Jet refuses
// a file another user holds exclusively, or an exclusive opening of a file
// others have open. The lock file is a separate file because closing any
// descriptor of the database file itself would drop SQLite's own locks.
//
// Two bytes of the lock file carry open-file-description locks (owned by the
// descriptor, not the process, so two openings in one process count as two
// holders):
//   byte 0, the holder lock: read-locked by shared openers, write-locked by
//     an exclusive one. Only a real holder ever has it, so a refusal always
//     names one;
//   byte 1, the gate: read-locked by an opener while it takes its holder
//     lock and checks that the file it locked is still the one under the
//     name; write-locked by a closing holder while it decides whether it is
//     the last one and removes the file. The gate is held for a few system
//     calls only, so waiting for it is short.
// The last holder removes the lock file; an opener that locked a file
// removed meanwhile sees it under the gate and starts again.
#pragma once

#include <filesystem>

namespace kaldu::storage {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    // Throws kaldu::Error 3045 when the lock is held against us. When the
    // lock file can be neither created nor opened and `optional` is set
    // (a read-only opening in a read-only folder), holds no lock.
    FileLock(const std::filesystem::path& databaseFile, Mode mode, bool optional);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void release() noexcept;
    static std::filesystem::path lockFileFor(const std::filesystem::path& databaseFile);

private:
    int fd_ = -1;
    bool writable_ = false;
    std::filesystem::path lockPath_;
};

}  // namespace kaldu::storage
