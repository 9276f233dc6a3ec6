// The lock taken in turn: byte 1 of "<file>.lck" is the turn, byte 0 the
// lock (see LockInTurn.h).
#include "storage/LockInTurn.h"

#include "platform/Error.h"
#include "platform/Interrupted.h"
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

constexpr off_t kTurnByte = 1;
constexpr std::int64_t kTickMs = 1'000;

int tickSignal() {
    return SIGRTMIN + 2;
}

sigset_t tickSet() {
    sigset_t tick;
    sigemptyset(&tick);
    sigaddset(&tick, tickSignal());
    return tick;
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

[[noreturn]] void refuseTimer(const char* what, int e) {
    throw Error(errnum::CannotOpenFile,
                std::string("cannot time a wait for a lock (") + what + "): " + std::strerror(e));
}

struct timespec span(std::int64_t ms) {
    struct timespec t {};
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1'000'000;
    return t;
}

// While it lives, sends the tick signal to this thread every `periodMs`.
// The signal is blocked for the thread all along, but inside interruptible().
class TickTimer {
public:
    explicit TickTimer(std::int64_t periodMs) : periodMs_(periodMs) {
        installTickHandler();
        const sigset_t tick = tickSet();
        ::pthread_sigmask(SIG_BLOCK, &tick, &before_);
        struct sigevent ev {};
        ev.sigev_notify = SIGEV_THREAD_ID;
        ev.sigev_signo = tickSignal();
        ev._sigev_un._tid = ::gettid();  // glibc names no macro for it before 2.41
        if (::timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0) {
            const int e = errno;
            ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
            refuseTimer("timer_create", e);
        }
        made_ = true;
        try {
            next(periodMs);
        } catch (...) {
            end();
            throw;
        }
    }
    ~TickTimer() { end(); }
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    // The next signal in `ms` (at least 1), then every period. A timer that
    // is not armed would never end the wait: its failure is the wait's.
    void next(std::int64_t ms) {
        struct itimerspec t {};
        t.it_value = span(std::max<std::int64_t>(ms, 1));
        t.it_interval = span(periodMs_);
        if (::timer_settime(timer_, 0, &t, nullptr) != 0)
            refuseTimer("timer_settime", errno);
    }

    // `call` with the signal let through, errno as the call left it.
    template <class Call> auto interruptible(Call&& call) -> decltype(call()) {
        const sigset_t tick = tickSet();
        ::pthread_sigmask(SIG_UNBLOCK, &tick, nullptr);
        const auto result = call();
        const int e = errno;
        ::pthread_sigmask(SIG_BLOCK, &tick, nullptr);
        errno = e;
        return result;
    }

private:
    // Deletes the timer, takes away a signal it left pending and gives the
    // thread its mask back.
    void end() noexcept {
        if (!made_)
            return;
        made_ = false;
        ::timer_delete(timer_);
        const sigset_t tick = tickSet();
        const struct timespec now {};
        while (::sigtimedwait(&tick, nullptr, &now) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }

    std::int64_t periodMs_;
    timer_t timer_{};
    bool made_ = false;
    sigset_t before_{};
};

struct flock byteLock(off_t byte, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
}

// Never waiting: false (errno set) when refused.
bool trySetByte(int fd, off_t byte, short type) {
    struct flock fl = byteLock(byte, type);
    return platform::retryInterrupted([&] { return ::fcntl(fd, F_OFD_SETLK, &fl); }) == 0;
}

// Waiting until the byte is ours or the tick breaks the wait off (false,
// errno EINTR).
bool waitForByte(TickTimer& timer, int fd, off_t byte) {
    struct flock fl = byteLock(byte, F_WRLCK);
    return timer.interruptible([&] { return ::fcntl(fd, F_OFD_SETLKW, &fl); }) == 0;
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

// Set while this thread waits in lockInTurn.
thread_local bool waiting = false;

struct Waiting {
    Waiting() { waiting = true; }
    ~Waiting() { waiting = false; }
};

}  // namespace

FileLock lockInTurn(const std::filesystem::path& file, std::int64_t limitMs,
                    const std::function<void(std::int64_t)>& tick) {
    const std::filesystem::path lockPath = FileLock::lockFileFor(file);
    OpenLockFile lf{platform::retryInterrupted(
        [&] { return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666); })};
    if (lf.fd < 0)
        refuseLockFile(lockPath, errno);
    const auto refused = [&](int e) {
        if (e != EAGAIN && e != EACCES && e != EINTR)
            refuseLockFile(lockPath, e);
    };
    // At once, when nobody holds the lock or waits for it.
    bool turn = trySetByte(lf.fd, kTurnByte, F_WRLCK);
    if (!turn)
        refused(errno);
    bool held = turn && trySetByte(lf.fd, FileLock::kHolderByte, F_WRLCK);
    if (turn && !held)
        refused(errno);
    if (!held) {
        if (limitMs <= 0 || waiting)
            refuseDatabaseInUse(file, true);
        Waiting under;
        const std::int64_t start = steadyMs();
        if (tick)
            tick(0);
        TickTimer timer(std::min(kTickMs, limitMs));
        while (!held) {
            if (waitForByte(timer, lf.fd, turn ? FileLock::kHolderByte : kTurnByte)) {
                held = turn;
                turn = true;
                continue;
            }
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
    trySetByte(lf.fd, kTurnByte, F_UNLCK);
    FileLock lock(lf.fd);
    lf.fd = -1;
    return lock;
}

}  // namespace kaldu::storage
