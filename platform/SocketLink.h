// The socket link to the host's command interpreter: the seven calls the
// warehouse load makes (start, connect, send a text, get a text, send a
// file, disconnect, end) over POSIX TCP. A replaceable service
// (platform/Service.h); the real link is PosixSocketLink.
//
// Framing on the wire, ours:
// - a text sent is followed by LF and written in one send; TCP_NODELAY is on;
// - a reply is one line ending in LF; one trailing CR is stripped; at most
//   kMaxReply bytes are kept and the rest of that line is discarded, and a
//   line that runs past kMaxLine bytes without its LF ends the connection;
// - a file goes as "@sendfile <remote path> <byte count>" LF, then the bytes,
//   then one reply line, "@ok" when the host stored it.
// End of connection and time-outs give negative codes, never an empty reply.
// After a time-out, a broken line or a failed send the connection is left
// broken: every later call on it fails at once, so a dead host costs one
// time-out and not one per exchange.
#pragma once

#include "platform/Service.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kaldu::platform {

// The fixed error codes of the link, written as they are in the logs.
namespace sockerr {
inline constexpr int Connect = -1;      // the host refused or could not be reached
inline constexpr int Address = -2;      // the address does not name a host
inline constexpr int Closed = -3;       // the host ended the connection
inline constexpr int Timeout = -4;      // nothing came within the time-out
inline constexpr int Send = -5;         // the text could not be sent whole
inline constexpr int BadHandle = -6;    // no such connection (or never connected)
inline constexpr int Broken = -7;       // the connection failed earlier and was given up
inline constexpr int LineTooLong = -8;  // a reply line without end
inline constexpr int File = -9;         // the local file cannot be read
inline constexpr int Refused = -10;     // the host did not accept the file
}  // namespace sockerr

inline constexpr std::size_t kMaxReply = 1024;
inline constexpr std::size_t kMaxLine = 1 << 20;

class SocketLink {
public:
    virtual ~SocketLink() = default;
    virtual void start() = 0;
    virtual void end() = 0;
    // The connection handle (>= 0), or a negative code.
    virtual int connect(const std::string& address, int port) = 0;
    // 0 when the text was sent, else a negative code.
    virtual int sendString(int handle, const std::string& text) = 0;
    // Reads one reply into `reply` (at most kMaxReply bytes, without its
    // line end); its length, or a negative code.
    virtual int getString(int handle, std::string& reply) = 0;
    // Sends a local host file to the remote path; 0 when the host took it.
    virtual int sendFile(int handle, const std::string& localPath, const std::string& remotePath) = 0;
    // 0 when closed, else a negative code.
    virtual int disconnect(int handle) = 0;
};

class PosixSocketLink : public SocketLink {
public:
    PosixSocketLink();
    ~PosixSocketLink() override;

    std::int64_t connectTimeoutMs = 15'000;
    // A host program may work a long while before its first line; a dead
    // peer is found sooner by TCP keep-alive (about two minutes).
    std::int64_t receiveTimeoutMs = 3'600'000;

    void start() override {}
    void end() override;
    int connect(const std::string& address, int port) override;
    int sendString(int handle, const std::string& text) override;
    int getString(int handle, std::string& reply) override;
    int sendFile(int handle, const std::string& localPath, const std::string& remotePath) override;
    int disconnect(int handle) override;

private:
    struct Connection;
    Connection* find(int handle);
    int sendAll(Connection& c, const char* data, std::size_t size);

    std::map<int, std::unique_ptr<Connection>> connections_;
    int next_ = 1;
};

template <> SocketLink& defaultService<SocketLink>();  // a PosixSocketLink

inline SocketLink& socketLink() {
    return service<SocketLink>();
}
using ScopedSocketLink = ScopedService<SocketLink>;

}  // namespace kaldu::platform
