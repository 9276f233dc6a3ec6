// Child processes: fork and exec of an argv vector, bounded wait, capture.
#include "platform/Process.h"

#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Paths.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::platform {

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

// The regular-file test matters because directories usually carry execute permission too and would
// pass access alone.
bool isExecutableFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// A private capture file, opened close-on-exec; the child gets it as stdout.
struct CaptureFile {
    // Stays -1 when capture is off or opening failed; readAll, the destructor and the child's
    // set-up test it for that.
    int fd = -1;
    std::string path;

    bool open() {
        const char* tmp = std::getenv("TMPDIR");
        // mkostemp overwrites the six X characters in place, so afterwards path holds the real
        // name that the destructor deletes. An empty TMPDIR counts as unset.
        path = std::string((tmp && *tmp) ? tmp : "/tmp") + "/kaldu-capture-XXXXXX";
        fd = ::mkostemp(path.data(), O_CLOEXEC);
        return fd >= 0;
    }
    // Rewinds first: the child's stdout is a duplicate of this descriptor and shares its file
    // offset, which the child's writes have moved forward.
    std::string readAll() const {
        std::string out;
        if (fd < 0)
            return out;
        ::lseek(fd, 0, SEEK_SET);
        char buf[65536];
        while (true) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file and a read error both stop here, and what was read so far is returned.
            if (n <= 0)
                break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    // A failed open leaves a path but no descriptor, so the fd test keeps unlink away from a file
    // this object did not create.
    ~CaptureFile() {
        if (fd >= 0)
            ::close(fd);
        if (!path.empty() && fd >= 0)
            ::unlink(path.c_str());
    }
};

// Waits for the child for at most `limitMs` (-1: no limit). True when it
// ended (and was reaped, its status in `status`).
enum class WaitOutcome { Ended, TimedOut, Failed };

// TimedOut leaves the child running and unreaped, so the caller must still end it. `status` has
// meaning after Ended.
WaitOutcome waitFor(pid_t pid, std::int64_t limitMs, int& status) {
    if (limitMs < 0) {
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR)
                return WaitOutcome::Failed;
        return WaitOutcome::Ended;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    // A pidfd wakes us the moment the child ends; without one, poll gently.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // Used without a pidfd: the sleep doubles from 1 ms through 2, 4, 8 and 16, then stays at 20,
    // trading a quick reply for short programs against idle wake-ups for long ones.
    auto pause = std::chrono::milliseconds(1);
    while (true) {
        // Asked before the deadline is checked, so a child that has already ended counts as Ended
        // even with a limit of 0.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0 && errno != EINTR) {
            if (pidfd >= 0)
                ::close(pidfd);
            return WaitOutcome::Failed;
        }
        const auto now = SteadyClock::now();
        if (now >= deadline) {
            if (pidfd >= 0)
                ::close(pidfd);
            return WaitOutcome::TimedOut;
        }
        // The cast rounds down, so 0.4 ms left would become 0 and the loop would spin until the
        // deadline; the extra millisecond makes it a real wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                          std::chrono::milliseconds(1);
        if (pidfd >= 0) {
            // The result of poll is not needed, since the loop asks waitpid again in either case.
            // The cap of 1000 ms also keeps a long limit within poll's int argument.
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::min(pause, left));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return WaitOutcome::Ended;
}

// Ends the child's process group: SIGTERM, then SIGKILL after the grace
// time; always reaps the child.
void endChild(pid_t pid, std::int64_t graceMs, int& status) {
    ::kill(-pid, SIGTERM);
    // A negative grace is turned into 0, because waitFor would take it as no limit and a child
    // ignoring SIGTERM would hang the caller.
    if (waitFor(pid, graceMs < 0 ? 0 : graceMs, status) == WaitOutcome::Ended) {
        ::kill(-pid, SIGKILL);  // descendants that outlived the child
        return;
    }
    ::kill(-pid, SIGKILL);
    // Waiting without limit is acceptable here because SIGKILL cannot be caught or ignored.
    waitFor(pid, -1, status);
}

}  // namespace

std::optional<fs::path> findProgram(std::string_view program) {
    // An embedded null would cut the name short once it is passed on as a C string, so a different
    // file could be tested.
    if (program.empty() || program.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (hasDrive(program)) {
        try {
            fs::path p = resolvePath(program);
            // The mapped path gets the same executable test as the others, and a path that
            // resolvePath refuses with an Error counts as not found.
            return isExecutableFile(p) ? std::optional(p) : std::nullopt;
        } catch (const Error&) {
            return std::nullopt;
        }
    }
    const fs::path given{std::string(program)};
    if (given.is_absolute())
        return isExecutableFile(given) ? std::optional(given) : std::nullopt;
    if (program.find('/') != std::string_view::npos)
        return std::nullopt;

    const char* path = std::getenv("PATH");
    std::string_view dirs = (path && *path) ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        // Without a further colon the count is npos and the rest is taken whole: "/usr/bin::/bin"
        // yields "/usr/bin", an empty entry and "/bin".
        const std::string_view dir = dirs.substr(0, colon);
        // An empty or relative PATH entry would mean the working folder: skip it.
        if (!dir.empty() && dir.front() == '/') {
            fs::path candidate = fs::path(std::string(dir)) / given;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        dirs.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

template <> ProcessRunner& defaultService<ProcessRunner>() {
    static SystemProcessRunner runner;
    return runner;
}

// Finds the program, sets up capture and the report pipe, forks, learns from the pipe whether exec
// worked, then waits within the time limit and decodes the status. Failures before the program
// runs return with `started` false and a message in `error`.
ProcessResult SystemProcessRunner::run(const ProcessOptions& options) {
    ProcessResult result;
    if (options.argv.empty()) {
        result.error = messageText(Message::ProcessNoProgram);
        return result;
    }
    const auto program = findProgram(options.argv[0]);
    if (!program) {
        result.error = messageText(Message::ProcessNotFound, {options.argv[0]});
        return result;
    }

    CaptureFile capture;
    if (options.captureOutput && !capture.open()) {
        result.error = messageText(Message::ProcessCaptureFile, {std::strerror(errno)});
        return result;
    }

    // Everything the child needs is prepared before fork: after it, only
    // async-signal-safe calls.
    const std::string exe = program->string();
    // The pointers refer to the strings in options.argv, which must stay unchanged until exec. The
    // program sees argv[0] as the caller wrote it, while `exe` is the path found.
    std::vector<char*> argv;
    argv.reserve(options.argv.size() + 1);
    for (const std::string& a : options.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string folder = options.workingFolder.string();
    int devNull = -1;
    if (options.captureOutput)
        devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    // Both ends close on exec, so a successful start shows up in the parent as end of file and a
    // failed one as an errno value.
    int report[2];  // the child writes errno here when exec fails
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.error = messageText(Message::ProcessPipe, {std::strerror(errno)});
        if (devNull >= 0)
            ::close(devNull);
        return result;
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = messageText(Message::ProcessFork, {std::strerror(errno)});
        ::close(report[0]);
        ::close(report[1]);
        if (devNull >= 0)
            ::close(devNull);
        return result;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        // The signal mask and an ignored SIGPIPE would survive exec, so both are put back to
        // defaults and the program does not inherit the caller's choices.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        // Holds the first failure; the steps after it are skipped, so the parent is told the
        // original cause.
        int err = 0;
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            err = errno;
        // dup2 gives a copy without the close-on-exec flag, so stdout stays open in the program
        // while the original descriptor closes.
        if (!err && capture.fd >= 0 && ::dup2(capture.fd, STDOUT_FILENO) < 0)
            err = errno;
        if (!err && devNull >= 0 && ::dup2(devNull, STDIN_FILENO) < 0)
            err = errno;
        if (!err) {
            ::execv(exe.c_str(), argv.data());
            err = errno;
        }
        // _exit follows instead of exit, so the parent's atexit handlers and buffered output,
        // copied by fork, are not run or flushed a second time.
        [[maybe_unused]] const ssize_t w = ::write(report[1], &err, sizeof err);
        ::_exit(127);
    }

    result.pid = pid;
    ::setpgid(pid, pid);  // also here, so a kill of the group cannot race the child's own call
    ::close(report[1]);
    if (devNull >= 0)
        ::close(devNull);
    // This read blocks until exec or failure. The parent's write end had to be closed first, or
    // end of file would not arrive.
    int childErr = 0;
    ssize_t got;
    do
        got = ::read(report[0], &childErr, sizeof childErr);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    if (got == static_cast<ssize_t>(sizeof childErr)) {
        // The child is about to exit with 127 after its report, so this wait is short and leaves
        // no zombie.
        waitFor(pid, -1, status);
        result.error = messageText(Message::ProcessCannotStart, {exe, std::strerror(childErr)});
        return result;
    }
    result.started = true;

    const WaitOutcome outcome = waitFor(pid, options.timeoutMs, status);
    if (outcome == WaitOutcome::TimedOut) {
        result.timedOut = true;
        // The signals reach the whole group because the child was made its leader, with the group
        // id equal to its pid.
        endChild(pid, options.terminateGraceMs, status);
    } else if (outcome == WaitOutcome::Failed) {
        // The child can no longer be waited for: end its group so that
        // nothing is left writing into the capture, and say so.
        result.waitFailed = true;
        ::kill(-pid, SIGKILL);
        status = 0;
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child ended by SIGTERM gives signal 15 and exit code 143. One that handles SIGTERM and
        // exits normally reports its own code, so `timedOut` is what tells a time-out.
        result.signal = WTERMSIG(status);
        result.exitCode = 128 + result.signal;
    }
    // Also done after a time-out, so output written before the end is kept.
    if (options.captureOutput)
        result.output = capture.readAll();
    return result;
}

}  // namespace kaldu::platform
