// The POSIX TCP socket link: a non-blocking connect waited on with poll,
// then blocking calls cut in time slices, and a read buffer per connection
// from which reply lines are cut.
#include "platform/SocketLink.h"

#include "platform/UiServices.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kaldu::platform {

namespace {

// Waits are cut in slices so that windows stay drawn while the host is slow.
constexpr int kSliceMs = 100;

// Deadlines are built on the steady clock, so setting the system time during a wait neither cuts
// it short nor prolongs it.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the connect until `deadline`; 1 ready, 0 time-out, -1 error.
int waitFor(int fd, short events, std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - nowMs();
        // With 250 ms left the polls last at most 100, 100 and 50 ms. The time left is worked out
        // again on each turn, so a signal that interrupts poll does not extend the wait.
        if (left <= 0)
            return 0;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(std::min<std::int64_t>(left, kSliceMs)));
        // An error that comes together with POLLOUT still counts as ready: openConnected then
        // reads the real outcome from SO_ERROR.
        if (n > 0)
            return (p.revents & (POLLERR | POLLNVAL)) && !(p.revents & (POLLIN | POLLOUT)) ? -1 : 1;
        if (n < 0 && errno != EINTR)
            return -1;
        if (n == 0)
            uiServices().processPendingMessages();
    }
}

// Gives a connected descriptor that the caller must close, or -1 with the socket already closed
// here.
int openConnected(const addrinfo& a, std::int64_t timeoutMs) {
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0)
        return -1;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        // On a non-blocking socket EINPROGRESS means that the connect is under way; another errno
        // is a failure at once. The time-out starts here, so it is counted per address.
        if (errno != EINPROGRESS || waitFor(fd, POLLOUT, nowMs() + timeoutMs) != 1) {
            ::close(fd);
            return -1;
        }
        int err = 0;
        socklen_t len = sizeof err;
        // Writability only says that the attempt has ended. SO_ERROR says how, and without this
        // test a refused connect would pass for a connection.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A host that vanished (power cut, cable) answers no probe: the
    // connection ends after about two minutes instead of the long receive
    // time-out.
    const int idle = 60, interval = 10, probes = 6;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    // Blocking from here on, each call waiting at most one slice: a reply
    // that is there costs one recv, and a slow host still lets the caller
    // look at its deadline and keep windows drawn.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The slice is 100 * 1000 = 100,000 microseconds. When it runs out, recv and send fail with
    // EAGAIN, which the loops in getString and sendAll take as a turn without progress and not as
    // an error.
    timeval slice{0, kSliceMs * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &slice, sizeof slice);
    return fd;
}

}  // namespace

// Owns its descriptor: erasing the map entry closes the socket.
struct PosixSocketLink::Connection {
    int fd = -1;
    bool broken = false;
    std::string buffer;  // received bytes from `pos` on
    std::size_t pos = 0;

    ~Connection() {
        if (fd >= 0)
            ::close(fd);
    }
    // Marks the connection and hands the code back, so that a caller can fail in one return. The
    // descriptor stays open until disconnect or end removes the entry.
    int fail(int code) {
        broken = true;
        return code;
    }
};

PosixSocketLink::PosixSocketLink() = default;
PosixSocketLink::~PosixSocketLink() = default;

// next_ is not reset, so a handle from before this call gives BadHandle afterwards and does not
// reach a newer connection.
void PosixSocketLink::end() {
    connections_.clear();
}

// The pointer is borrowed from the map and is valid only until disconnect or end removes the
// entry.
PosixSocketLink::Connection* PosixSocketLink::find(int handle) {
    const auto it = connections_.find(handle);
    return it == connections_.end() ? nullptr : it->second.get();
}

int PosixSocketLink::connect(const std::string& address, int port) {
    if (address.empty() || port <= 0 || port > 65535)
        return sockerr::Address;
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are accepted. AI_NUMERICSERV fits the port, which is passed as
    // digits and needs no service lookup.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &list) != 0 || !list)
        return sockerr::Address;
    int fd = -1;
    // The addresses are tried in the resolver's order until one connects. Each gets the full
    // connectTimeoutMs: at 15,000 ms, three silent addresses take about 45 s.
    for (const addrinfo* a = list; a && fd < 0; a = a->ai_next)
        fd = openConnected(*a, connectTimeoutMs);
    ::freeaddrinfo(list);
    if (fd < 0)
        return sockerr::Connect;
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    const int handle = next_++;
    connections_[handle] = std::move(c);
    return handle;
}

// Repeats send until the whole block is gone, since one call may take only part of it. The
// deadline is set once for the block and progress does not renew it; it is looked at when a slice
// passes with no room to send.
int PosixSocketLink::sendAll(Connection& c, const char* data, std::size_t size) {
    const std::int64_t deadline = nowMs() + receiveTimeoutMs;
    std::size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a closed peer show up as EPIPE, reported below as Closed, where
        // SIGPIPE would by default end the program.
        const ssize_t n = ::send(c.fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (nowMs() >= deadline)
                return c.fail(sockerr::Timeout);
            uiServices().processPendingMessages();
            continue;
        }
        return c.fail(errno == EPIPE || errno == ECONNRESET ? sockerr::Closed : sockerr::Send);
    }
    return 0;
}

int PosixSocketLink::sendString(int handle, const std::string& text) {
    Connection* c = find(handle);
    if (!c)
        return sockerr::BadHandle;
    if (c->broken)
        return sockerr::Broken;
    // Text and LF are joined first so that they are offered to the socket in one call.
    const std::string line = text + '\n';
    return sendAll(*c, line.data(), line.size());
}

int PosixSocketLink::getString(int handle, std::string& reply) {
    reply.clear();
    Connection* c = find(handle);
    if (!c)
        return sockerr::BadHandle;
    if (c->broken)
        return sockerr::Broken;
    const std::int64_t deadline = nowMs() + receiveTimeoutMs;
    // An index into the whole buffer, up to which no LF was found. It saves scanning the start of
    // a long line again after each recv.
    std::size_t searched = c->pos;
    for (;;) {
        const std::size_t lf = c->buffer.find('\n', searched);
        if (lf != std::string::npos) {
            std::size_t end = lf;
            // The test against pos keeps an empty line from looking at a byte of the reply before
            // it. With "ok\r\n@ok\n" buffered, the first call finds the LF at 3, gives "ok" and
            // sets pos to 4; the next gives "@ok" without a recv and empties the buffer.
            if (end > c->pos && c->buffer[end - 1] == '\r')
                --end;
            reply.assign(c->buffer, c->pos, std::min(end - c->pos, kMaxReply));
            c->pos = lf + 1;
            if (c->pos == c->buffer.size()) {
                c->buffer.clear();
                c->pos = 0;
            }
            return int(reply.size());
        }
        searched = c->buffer.size();
        // Reached only when the unread bytes hold no LF, so complete lines waiting in the buffer
        // do not count towards the limit.
        if (c->buffer.size() - c->pos > kMaxLine)
            return c->fail(sockerr::LineTooLong);
        // Consumed bytes are dropped before more are added, and searched moves with them: with pos
        // 4 and 6 bytes buffered, 2 bytes remain and searched becomes 2.
        if (c->pos > 0) {
            c->buffer.erase(0, c->pos);
            searched -= c->pos;
            c->pos = 0;
        }
        char chunk[65536];
        const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            c->buffer.append(chunk, std::size_t(n));
            continue;
        }
        // Zero bytes mean that the host closed its side. A partial line still in the buffer is not
        // handed out as a reply.
        if (n == 0)
            return c->fail(sockerr::Closed);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return c->fail(sockerr::Closed);
        // One slice went by without a byte.
        if (nowMs() >= deadline)
            return c->fail(sockerr::Timeout);
        uiServices().processPendingMessages();
    }
}

// The file is read whole before the header goes out, so the announced count matches the bytes
// sent, and a file that cannot be read leaves the connection usable.
int PosixSocketLink::sendFile(int handle, const std::string& localPath, const std::string& remotePath) {
    Connection* c = find(handle);
    if (!c)
        return sockerr::BadHandle;
    if (c->broken)
        return sockerr::Broken;
    std::ifstream in(localPath, std::ios::binary);
    if (!in)
        return sockerr::File;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return sockerr::File;
    const std::string header = "@sendfile " + remotePath + " " + std::to_string(bytes.size()) + "\n";
    if (const int r = sendAll(*c, header.data(), header.size()); r != 0)
        return r;
    if (const int r = sendAll(*c, bytes.data(), bytes.size()); r != 0)
        return r;
    std::string reply;
    // The next line on the connection is taken as the answer to the file, so replies to earlier
    // texts must have been read before this call.
    const int r = getString(handle, reply);
    if (r < 0)
        return r;
    // A refusal does not mark the connection broken, since the exchange itself was completed.
    return reply == "@ok" ? 0 : sockerr::Refused;
}

// Also works on a broken connection, and is how its descriptor is released. A second call with the
// same handle gives BadHandle.
int PosixSocketLink::disconnect(int handle) {
    const auto it = connections_.find(handle);
    if (it == connections_.end())
        return sockerr::BadHandle;
    connections_.erase(it);
    return 0;
}

template <> SocketLink& defaultService<SocketLink>() {
    static PosixSocketLink link;
    return link;
}

}  // namespace kaldu::platform
