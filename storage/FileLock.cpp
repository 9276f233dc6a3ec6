// An open-file-description lock on byte 0 of "<file>.lck", and the turn on
// byte 1 that the lock taken in turn adds (see FileLock.h).
#include "storage/FileLock.h"

#include "platform/Error.h"
#include "storage/Refusals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace kaldu::storage {

namespace {

constexpr off_t kHolderByte = 0;

// F_OFD_SETLK on the holder byte, never waiting; false when refused.
bool lockHolderByte(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kHolderByte;
    fl.l_len = 1;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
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
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Why the lock file could not be made or opened for writing: the reason
    // a refusal names, not that of the read-only retry (a lock file not
    // made yet in a folder we cannot write is missing to that retry).
    const int writeError = fd < 0 ? errno : 0;
    if (fd < 0)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (!lockHolderByte(fd, exclusive ? F_WRLCK : F_RDLCK)) {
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

// The lock taken in turn (exclusiveInTurn): byte 1 is the turn, byte 0 the
// lock; a wait is a blocking lock call that a timer breaks off once a
// second, so that the caller can show the wait and give up in time.

namespace {

constexpr off_t kTurnByte = 1;
constexpr std::int64_t kTickMs = 1'000;

int tickSignal() {
    return SIGRTMIN + 2;
}

void ignoreTick(int) {}

// The signal's handler does nothing: it is there so that the signal only
// breaks off the waiting call (installed without SA_RESTART: EINTR).
void installTickHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_handler = ignoreTick;
        sigemptyset(&sa.sa_mask);
        ::sigaction(tickSignal(), &sa, nullptr);
    });
}

// While it lives, sends the tick signal to this thread every `periodMs`, the
// signal unblocked for this thread.
class TickTimer {
public:
    explicit TickTimer(std::int64_t periodMs) {
        installTickHandler();
        sigset_t tick;
        sigemptyset(&tick);
        sigaddset(&tick, tickSignal());
        ::pthread_sigmask(SIG_UNBLOCK, &tick, &before_);
        struct sigevent ev {};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = tickSignal();
        ev._sigev_un._tid = ::gettid();  // glibc names no macro for it before 2.41
        if (::timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0) {
            const int e = errno;
            ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
            errno = e;
            throw Error(errnum::CannotOpenFile,
                        std::string("cannot time a wait for a lock: ") + std::strerror(errno));
        }
        made_ = true;
        struct itimerspec period {};
        period.it_value.tv_sec = periodMs / 1000;
        period.it_value.tv_nsec = (periodMs % 1000) * 1'000'000;
        period.it_interval = period.it_value;
        ::timer_settime(timer_, 0, &period, nullptr);
    }
    // The next signal in `ms` (at least 1), then every period as before.
    void next(std::int64_t ms) {
        struct itimerspec t {};
        ::timer_gettime(timer_, &t);
        ms = std::max<std::int64_t>(ms, 1);
        t.it_value.tv_sec = ms / 1000;
        t.it_value.tv_nsec = (ms % 1000) * 1'000'000;
        ::timer_settime(timer_, 0, &t, nullptr);
    }
    ~TickTimer() {
        if (made_)
            ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

private:
    timer_t timer_{};
    bool made_ = false;
    sigset_t before_{};
};

bool setByte(int fd, off_t byte, short type, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

// Closes the lock file unless the lock was handed over.
struct OpenLockFile {
    int fd;
    ~OpenLockFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::int64_t steadyMs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

}  // namespace

FileLock FileLock::exclusiveInTurn(const std::filesystem::path& file, std::int64_t limitMs,
                                   const std::function<void(std::int64_t)>& tick) {
    const std::filesystem::path lockPath = lockFileFor(file);
    OpenLockFile lf{::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)};
    if (lf.fd < 0)
        refuseLockFile(lockPath, errno);
    const auto refused = [&](int e) {
        if (e != EAGAIN && e != EACCES && e != EINTR)
            refuseLockFile(lockPath, e);
    };
    // At once, when nobody holds the lock or waits for it.
    bool turn = setByte(lf.fd, kTurnByte, F_WRLCK, false);
    if (!turn)
        refused(errno);
    bool held = turn && setByte(lf.fd, kHolderByte, F_WRLCK, false);
    if (turn && !held)
        refused(errno);
    if (!held) {
        if (limitMs <= 0)
            refuseDatabaseInUse(file, true);
        const std::int64_t start = steadyMs();
        if (tick)
            tick(0);
        TickTimer timer(std::min(kTickMs, limitMs));
        while (!held) {
            const bool got =
                turn ? setByte(lf.fd, kHolderByte, F_WRLCK, true) : setByte(lf.fd, kTurnByte, F_WRLCK, true);
            if (got) {
                held = turn;
                turn = true;
                continue;
            }
            if (errno != EINTR)
                refused(errno);
            const std::int64_t elapsed = steadyMs() - start;
            if (elapsed >= limitMs)
                refuseDatabaseInUse(file, true);
            if (limitMs - elapsed < kTickMs)
                timer.next(limitMs - elapsed);  // given up at the limit, not at the next tick
            if (tick)
                tick(elapsed);
        }
    }
    // The lock is ours: the turn goes to whoever waits next.
    setByte(lf.fd, kTurnByte, F_UNLCK, false);
    FileLock lock;
    lock.fd_ = lf.fd;
    lf.fd = -1;
    return lock;
}

}  // namespace kaldu::storage
