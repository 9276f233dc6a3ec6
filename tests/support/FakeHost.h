// A scriptable host command interpreter for the tests and the benchmark: a
// loopback server (127.0.0.1 only, an ephemeral port) that speaks the link's
// framing and the dialogue of the warehouse load:
//   "comando cobrun /usr/menu/<PROGRAM> <args>"  -> commandReply
//   "cd /usr/vorsep/dwh/ascii; ls -1 whd010"     -> commandReply
//   "@ec" after a command                        -> first output line, or "@ec"
//   "@ok"                                        -> next output line, or "@ec"
//   "@sendfile <path> <count>" and the bytes     -> "@ok"
// The output of a program is `script[PROGRAM]`; the listing is `listing`.
// Faults: no listener at all (refused connection), close after k replies,
// stall after k replies, an endless line after k replies, CR LF endings;
// an over-long or empty reply is just a line of the script.
//
// Bounded: at most `maxConnections` connections, one at a time, and the
// server stops by itself after `lifetimeMs`, or when the object goes.
#pragma once

#include "platform/SocketLink.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kaldu::test {

class FakeHost {
public:
    struct Faults {
        bool refuse = false;    // nothing listens on the port
        int closeAfter = -1;    // replies, then the connection is closed
        int stallAfter = -1;    // replies, then silence until stopped
        int endlessAfter = -1;  // replies, then bytes without a line end
        bool crlf = false;      // replies end in CR LF
    };

    FakeHost() = default;
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    std::map<std::string, std::vector<std::string>> script;
    std::vector<std::string> listing;
    std::string commandReply = "OK";
    Faults faults;
    int maxConnections = 4;
    int lifetimeMs = 60'000;

    // Starts listening; returns the port.
    int start();
    int port() const { return port_; }
    // Stops the server and waits for it.
    void stop();

    // Every text received, in order, without its line end.
    std::vector<std::string> received() const;
    // Files received by "@sendfile": remote path -> bytes.
    std::map<std::string, std::string> files() const;
    int connections() const { return connections_.load(); }

private:
    void run(int listener);
    void serve(int fd);

    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::map<std::string, std::string> files_;
};

// The real link, connecting to the fake host's port whatever port the
// caller names: for roads that always ask for the host's port 7400.
class LinkToFakeHost : public platform::PosixSocketLink {
public:
    explicit LinkToFakeHost(int port) : port_(port) {}
    int connect(const std::string& address, int) override { return PosixSocketLink::connect(address, port_); }

private:
    int port_;
};

}  // namespace kaldu::test
