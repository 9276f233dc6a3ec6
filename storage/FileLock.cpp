// Open-file-description locks on "<file>.lck": the holder byte and the gate
// byte (see FileLock.h), with the check that the file locked is still the
// one under that name.
#include "storage/FileLock.h"

#include "storage/Refusals.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kaldu::storage {

namespace {

constexpr off_t kHolderByte = 0;
constexpr off_t kGateByte = 1;

// A lock of `type` (read, write or none) on the one byte at `byte`.
struct flock oneByte(short type, off_t byte) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
}

// F_OFD_SETLK / F_OFD_SETLKW on one byte; false when refused (non-waiting).
bool lockByte(int fd, off_t byte, short type, bool wait) {
    struct flock fl = oneByte(type, byte);
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void unlockByte(int fd, off_t byte) {
    struct flock fl = oneByte(F_UNLCK, byte);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

// True when another descriptor holds a lock on `byte` that a write lock
// would conflict with.
bool heldByOthers(int fd, off_t byte) {
    struct flock fl = oneByte(F_WRLCK, byte);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;  // cannot tell: keep the file
    return fl.l_type != F_UNLCK;
}

bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat mine {
    }, named{};
    return ::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
           mine.st_dev == named.st_dev;
}

}  // namespace

std::filesystem::path FileLock::lockFileFor(const std::filesystem::path& databaseFile) {
    std::filesystem::path p = databaseFile;
    p += ".lck";
    return p;
}

FileLock::FileLock(const std::filesystem::path& databaseFile, Mode mode, bool optional)
    : lockPath_(lockFileFor(databaseFile)) {
    const bool exclusive = mode == Mode::Exclusive;
    // Each pass either holds the lock, is refused by a real holder, or
    // finds that the file it locked was removed by the last holder, which
    // can happen only once per holder leaving.
    for (;;) {
        bool writable = true;
        int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            writable = false;
            fd = ::open(lockPath_.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            if (optional)
                return;
            refuseLockFile(lockPath_, errno);
        }
        if (exclusive && !writable) {
            ::close(fd);
            refuseLockFile(lockPath_, EACCES);
        }
        if (!lockByte(fd, kGateByte, F_RDLCK, true)) {
            const int e = errno;
            ::close(fd);
            refuseLockFile(lockPath_, e);
        }
        if (!lockByte(fd, kHolderByte, exclusive ? F_WRLCK : F_RDLCK, false)) {
            ::close(fd);
            refuseDatabaseInUse(databaseFile, exclusive);
        }
        if (sameFile(fd, lockPath_)) {
            unlockByte(fd, kGateByte);
            fd_ = fd;
            writable_ = writable;
            return;
        }
        ::close(fd);  // removed by the last holder meanwhile: take the new one
    }
}

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_), writable_(other.writable_), lockPath_(std::move(other.lockPath_)) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        writable_ = other.writable_;
        lockPath_ = std::move(other.lockPath_);
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() noexcept {
    if (fd_ < 0)
        return;
    // The last holder tidies up, under the gate so that no opener is half
    // way through locking the file being removed. The holder byte itself is
    // never taken for this, so no opener is refused by a holder leaving.
    if (writable_ && lockByte(fd_, kGateByte, F_WRLCK, true)) {
        unlockByte(fd_, kHolderByte);
        if (!heldByOthers(fd_, kHolderByte) && sameFile(fd_, lockPath_))
            ::unlink(lockPath_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kaldu::storage
