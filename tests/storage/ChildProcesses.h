// Running test work in child processes (fork), for the behaviour that only
// shows between processes: SQLite's and the lock file's locks belong to a
// process. A child runs its function and leaves with _exit, never through
// the test framework; what it reports travels through a pipe.
//
// SQLite keeps the lock state of the files a process has open in memory,
// and a child would inherit it: start children before the parent opens any
// connection, and let a child that must act while the parent holds one
// wait for go().
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kaldu::test {

struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of the child's report pipe
    int signal = -1;  // write end of the child's go pipe
    void go() const {
        const char c = 'g';
        (void)!::write(signal, &c, 1);
    }
};

// In a child: waits until the parent calls go().
inline void waitForGo(int goFd) {
    char c = 0;
    (void)!::read(goFd, &c, 1);
}

// Starts `work(reportFd, goFd)` in a child; its return value is the exit
// status.
inline Child startChild(const std::function<int(int reportFd, int goFd)>& work) {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(out[0]);
        ::close(in[1]);
        int status = 3;
        try {
            status = work(out[1], in[0]);
        } catch (...) {
            status = 4;
        }
        ::_exit(status);
    }
    ::close(out[1]);
    ::close(in[0]);
    return {pid, out[0], in[1]};
}

inline void report(int fd, const std::string& line) {
    const std::string text = line + "\n";
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= std::size_t(n);
    }
}

// The next line the child reports (without its end): it has reached the
// point that line names. Empty when the child ended without one.
inline std::string nextLine(const Child& c) {
    std::string line;
    char ch = 0;
    while (::read(c.output, &ch, 1) == 1 && ch != '\n')
        line += ch;
    return line;
}

// Reads the child's whole report, then waits for it; gives its exit status
// (-1 when it did not exit normally).
inline int finishChild(Child& c, std::vector<std::string>& lines) {
    std::string all;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(c.output, buf, sizeof buf);
        if (n <= 0)
            break;
        all.append(buf, std::size_t(n));
    }
    ::close(c.output);
    ::close(c.signal);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    std::size_t start = 0;
    for (std::size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(all.substr(start, nl - start));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until the child reports a first line (it has reached the point the
// test needs), lets it run on for `after`, then kills it with SIGKILL, as a
// power loss would stop it.
inline void killAfterFirstReport(Child& c, std::chrono::microseconds after = {}) {
    nextLine(c);
    std::this_thread::sleep_for(after);
    ::kill(c.pid, SIGKILL);
    ::close(c.output);
    ::close(c.signal);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
}

// Runs `work(reportFd)` in a child that is an unprivileged user (nobody):
// the tests may run as root, who reads and writes whatever the permissions
// say, and a refusal for want of permission only shows to someone else.
// Gives the child's exit status (5 when it could not give up root) and
// fills `lines` with what it reported.
inline int runUnprivileged(const std::function<int(int reportFd)>& work, std::vector<std::string>& lines) {
    auto child = startChild([&](int reportFd, int) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 5;
        return work(reportFd);
    });
    return finishChild(child, lines);
}

}  // namespace kaldu::test
