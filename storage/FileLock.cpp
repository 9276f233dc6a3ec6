// An open-file-description lock on byte 0 of "<file>.lck" (see FileLock.h).
#include "storage/FileLock.h"

#include "platform/Interrupted.h"
#include "storage/Refusals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kaldu::storage {

namespace {

// F_OFD_SETLK on the holder byte, never waiting; false when refused.
bool lockHolderByte(int fd, long holderByte, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = holderByte;
    fl.l_len = 1;
    return platform::retryInterrupted([&] { return ::fcntl(fd, F_OFD_SETLK, &fl); }) == 0;
}

}  // namespace

std::filesystem::path FileLock::lockFileFor(const std::filesystem::path& databaseFile) {
    std::filesystem::path p = databaseFile;
    p += ".lck";
    return p;
}

FileLock::FileLock(const std::filesystem::path& databaseFile, Mode mode, bool optional) {
    const std::filesystem::path lockPath = lockFileFor(databaseFile);
    const bool exclusive = mode == Mode::Exclusive;
    int fd = platform::retryInterrupted(
        [&] { return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666); });
    // Why the lock file could not be made or opened for writing: the reason
    // a refusal names, not that of the read-only retry (a lock file not
    // made yet in a folder we cannot write is missing to that retry).
    const int writeError = fd < 0 ? errno : 0;
    if (fd < 0)
        fd = platform::retryInterrupted([&] { return ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) {
        if (optional)
            return;
        refuseLockFile(lockPath, writeError);
    }
    // A write lock needs a descriptor open for writing.
    if (exclusive && writeError != 0) {
        ::close(fd);
        refuseLockFile(lockPath, writeError);
    }
    if (!lockHolderByte(fd, kHolderByte, exclusive ? F_WRLCK : F_RDLCK)) {
        const int e = errno;
        ::close(fd);
        if (e != EAGAIN && e != EACCES)
            refuseLockFile(lockPath, e);
        refuseDatabaseInUse(databaseFile, exclusive);
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() noexcept {
    if (fd_ < 0)
        return;
    ::close(fd_);  // closing the description drops its lock
    fd_ = -1;
}

}  // namespace kaldu::storage
