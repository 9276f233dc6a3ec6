// The fake host: one server thread, blocking sockets with a short receive
// time-out so that it notices when it must stop.
#include "tests/support/FakeHost.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace kaldu::test {

namespace {

using Clock = std::chrono::steady_clock;

int listenLoopback(bool listen) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("fake host: socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; portOf() then asks which one it was.
    a.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (listen && ::listen(fd, 4) != 0)) {
        ::close(fd);
        throw std::runtime_error("fake host: bind");
    }
    return fd;
}

int portOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

}  // namespace

FakeHost::~FakeHost() {
    stop();
}

// The server thread reads script, listing, commandReply, faults and the two limits without the
// mutex, so a test sets them before this call.
int FakeHost::start() {
    if (faults.refuse) {
        // A port that was just free and has no listener: connecting is refused.
        const int fd = listenLoopback(false);
        port_ = portOf(fd);
        ::close(fd);
        return port_;
    }
    const int fd = listenLoopback(true);
    port_ = portOf(fd);
    // The thread owns the listening socket from here on: run() closes it when it ends.
    thread_ = std::thread([this, fd] { run(fd); });
    return port_;
}

// May be called twice, as by a test and then the destructor: the second call finds no thread to
// join. The flag is not set back, so one object serves one start().
void FakeHost::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::vector<std::string> FakeHost::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::map<std::string, std::string> FakeHost::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

void FakeHost::run(int listener) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    while (!stop_ && Clock::now() < deadline && connections_ < maxConnections) {
        pollfd p{listener, POLLIN, 0};
        // Waiting at most 50 ms at a time brings the loop back to check the stop flag and the
        // deadline; accept4 alone could block for as long as no client came.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++connections_;
        // 50 ms on each receive and send, so that a silent client cannot keep serve() from
        // noticing that it must stop.
        timeval tv{0, 50'000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        serve(fd);
        ::close(fd);
    }
    ::close(listener);
}

void FakeHost::serve(int fd) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    const auto alive = [&] { return !stop_ && Clock::now() < deadline; };
    // Bytes received and, in pos, the first one not yet used. readLine and readBytes share them,
    // so file bytes that arrive together with their "@sendfile" line are not lost.
    std::string buffer;
    std::size_t pos = 0;
    // Adds what the client sent; false when it went or the host must stop.
    const auto receive = [&] {
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0)
            buffer.append(chunk, std::size_t(n));
        // A time-out counts as success with nothing added while the host is alive, and the callers
        // simply look again. A result of 0 means that the client closed the connection.
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && alive());
    };
    // Reads up to and without the next LF.
    const auto readLine = [&](std::string& line) {
        for (;;) {
            const std::size_t lf = buffer.find('\n', pos);
            if (lf != std::string::npos) {
                line.assign(buffer, pos, lf - pos);
                pos = lf + 1;
                return true;
            }
            // Drops the lines already used and keeps the incomplete one: after "@ok" is read from
            // "@ok\n@e", "@e" stays and the next receive completes it.
            buffer.erase(0, pos);
            pos = 0;
            if (!receive())
                return false;
        }
    };
    const auto readBytes = [&](std::size_t count, std::string& bytes) {
        // Counts bytes and ignores line ends, since a file's content may hold LF.
        while (buffer.size() - pos < count)
            if (!receive())
                return false;
        bytes.assign(buffer, pos, count);
        pos += count;
        return true;
    };

    int replies = 0;
    std::vector<std::string> output;  // of the program being paced
    std::size_t next = 0;
    bool started = false;
    std::string line, out;
    while (alive() && readLine(line)) {
        {
            // Recorded before the reply goes out, so a client that has its reply finds its text in
            // received().
            std::lock_guard lock(mutex_);
            received_.push_back(line);
        }
        std::string reply;
        if (line.starts_with("comando cobrun /usr/menu/")) {
            const std::string rest = line.substr(std::strlen("comando cobrun /usr/menu/"));
            // The key is the first word after the prefix: "PROG a b" looks up "PROG". An unknown
            // program has no output, and its first "@ec" is answered "@ec".
            const auto it = script.find(rest.substr(0, rest.find(' ')));
            output = it == script.end() ? std::vector<std::string>{} : it->second;
            next = 0;
            started = false;
            reply = commandReply;
        } else if (line.starts_with("cd /usr/vorsep/dwh/ascii; ls -1 whd010")) {
            output = listing;
            next = 0;
            started = false;
            reply = commandReply;
        } else if (line == "@ec" && !started) {
            started = true;
            // With output A, B the dialogue runs "@ec" -> A, "@ok" -> B, "@ok" -> "@ec", the last
            // meaning that nothing is left.
            reply = next < output.size() ? output[next++] : "@ec";
        } else if (line == "@ok" || line == "@ec") {
            reply = next < output.size() ? output[next++] : "@ec";
        } else if (line.starts_with("@sendfile ")) {
            // The last blank separates the count, so the path itself may hold blanks: "@sendfile
            // /tmp/f 12" gives "/tmp/f" and 12 bytes.
            const std::size_t blank = line.rfind(' ');
            const std::string path = line.substr(10, blank - 10);
            std::string bytes;
            if (!readBytes(std::stoul(line.substr(blank + 1)), bytes))
                return;
            std::lock_guard lock(mutex_);
            // Stored only once all the bytes have come; a second send to the same path replaces
            // the first.
            files_[path] = bytes;
            reply = "@ok";
        } else {
            reply = "?";
        }

        // The faults are checked before sending, against the replies already sent on this
        // connection: closeAfter = 2 answers two requests and closes on the third. The default -1
        // never matches.
        if (replies == faults.closeAfter)
            return;
        if (replies == faults.stallAfter) {
            while (alive())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        if (replies == faults.endlessAfter) {
            const std::string junk(4096, 'x');
            while (alive()) {
                // MSG_NOSIGNAL turns a client that has gone into an error code; a SIGPIPE would by
                // default end the whole test process.
                const ssize_t n = ::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
                // A full send buffer only means that the client is not reading, so the loop tries
                // again until the host must stop.
                if (n <= 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    break;
            }
            return;
        }
        out = reply;
        out += faults.crlf ? "\r\n" : "\n";
        if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != ssize_t(out.size()))
            return;
        ++replies;
    }
}

}  // namespace kaldu::test
