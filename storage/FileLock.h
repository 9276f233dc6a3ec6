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
// whatever moves or copies a folder's files leaves it where it is. The
// lock taken in turn (storage/LockInTurn.h) holds the same byte of the same
// file.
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

private:
    // The lock taken in turn (storage/LockInTurn.h) hands over a descriptor
    // holding the same byte.
    friend FileLock lockInTurn(const std::filesystem::path& file, std::int64_t limitMs,
                               const std::function<void(std::int64_t)>& tick);
    static constexpr long kHolderByte = 0;  // the byte every holder locks
    explicit FileLock(int heldDescriptor) : fd_(heldDescriptor) {}

    int fd_ = -1;
};

}  // namespace kaldu::storage
