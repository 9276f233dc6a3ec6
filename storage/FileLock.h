// The lock that makes an exclusive opening exclusive.
//
// Every opening of a database takes a lock on "<database file>.lck": shared
// for a shared opening, exclusive for an exclusive one, never waiting. A
// second opener that cannot have its lock is refused (3045), as Jet refuses
// a file another user holds exclusively, or an exclusive opening of a file
// others have open. The lock file is a separate file because closing any
// descriptor of the database file itself would drop SQLite's own locks.
//
// The lock is an open-file-description lock on byte 0 of the lock file
// (owned by the descriptor, not the process, so two openings in one process
// count as two holders): read-locked by shared openers, write-locked by an
// exclusive one. Only a real holder ever has it, so a refusal always names
// one. The lock file is made by the first opening and then kept: removing
// it would let two openers lock two different files under one name, and
// whatever moves or copies a folder's files leaves it where it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace kaldu::storage {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    // Throws kaldu::Error 3045 (errnum::isHeldByAnother) only when the lock is held
    // against us. A lock file that cannot be made or opened (a folder
    // without write permission, a missing folder) is kaldu::Error 3051
    // naming the lock file and the system's reason for the first attempt;
    // when `optional` is set (a read-only opening in a read-only folder)
    // it holds no lock instead.
    FileLock(const std::filesystem::path& databaseFile, Mode mode, bool optional);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void release() noexcept;
    static std::filesystem::path lockFileFor(const std::filesystem::path& databaseFile);

    // The exclusive lock taken in turn, for a file that several processes
    // write in short bursts (the settings file): a waiter sleeps in the
    // kernel until the lock is let go, never polling, and a holder that
    // wants it again right after letting it go comes after whoever was
    // already waiting. Each taker first holds byte 1 of the lock file (the
    // turn), then waits for byte 0 (the lock itself, the byte the
    // constructor takes) and lets the turn go: a waiter holding the turn is
    // the next to have the lock, and whoever comes later waits for the turn.
    //
    // `limitMs` 0: only when the lock is free now and nobody waits for it,
    // else kaldu::Error 3045 as the constructor refuses a held lock.
    // Otherwise waits up to `limitMs` milliseconds (on the system's steady
    // clock: the wait is the kernel's), calling `tick(elapsedMs)` when the
    // wait begins and about once a second while it lasts (it may throw to
    // end the wait); then 3045. A lock file that cannot be made or opened
    // for writing is refused as the constructor refuses it.
    static FileLock exclusiveInTurn(const std::filesystem::path& file, std::int64_t limitMs,
                                    const std::function<void(std::int64_t)>& tick = {});

private:
    int fd_ = -1;
};

}  // namespace kaldu::storage
