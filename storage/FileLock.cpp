// flock() on "<file>.lck", with the check that the file locked is still the
// one under that name (another holder may have removed it meanwhile).
#include "storage/FileLock.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kaldu::storage {

std::filesystem::path FileLock::lockFileFor(const std::filesystem::path& databaseFile) {
    std::filesystem::path p = databaseFile;
    p += ".lck";
    return p;
}

FileLock::FileLock(const std::filesystem::path& databaseFile, Mode mode, bool optional)
    : lockPath_(lockFileFor(databaseFile)) {
    const int op = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            fd = ::open(lockPath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (optional)
                return;
            throw Error(errnum::CannotOpenFile,
                        "Cannot create the lock file " + lockPath_.string() + ": " + std::strerror(errno));
        }
        if (::flock(fd, op) != 0) {
            ::close(fd);
            throw Error(errnum::DatabaseLocked,
                        "The database " + databaseFile.string() + " is already in use" +
                            (mode == Mode::Exclusive ? "" : " exclusively") + " by another user");
        }
        // The previous holder may have removed the file between our open and
        // our lock: then we hold a lock nobody else can see; try again.
        struct stat mine {
        }, named{};
        if (::fstat(fd, &mine) == 0 && ::stat(lockPath_.c_str(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
            fd_ = fd;
            return;
        }
        ::close(fd);
    }
    throw Error(errnum::DatabaseLocked, "Cannot lock the database " + databaseFile.string());
}

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), lockPath_(std::move(other.lockPath_)) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        lockPath_ = std::move(other.lockPath_);
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() noexcept {
    if (fd_ < 0)
        return;
    // The last holder tidies up: only a holder that can take the lock
    // exclusively removes the file, so no other opener is relying on it.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        ::unlink(lockPath_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kaldu::storage
