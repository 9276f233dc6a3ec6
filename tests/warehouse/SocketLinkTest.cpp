// The socket link the warehouse load talks through: its calls and framing
// against the fake host: replies cut at
// LF with one CR stripped and 1024 bytes kept, an empty line as a reply of
// 0 characters, and the fixed negative codes of each failure.
#include "platform/SocketLink.h"
#include "tests/support/FakeHost.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kaldu::platform {
namespace {

using test::FakeHost;

TEST(SocketLinkTest, RepliesAreCutAtTheirLineEnd) {
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf);
        FakeHost host;
        host.faults.crlf = crlf;
        host.script["P"] = {"abc", "", "trail\r", std::string(1500, 'z'), "last"};
        PosixSocketLink link;
        const int h = link.connect("127.0.0.1", host.start());
        ASSERT_GE(h, 0);
        std::string r;
        const auto scambia = [&](const std::string& testo) {
            EXPECT_EQ(link.sendString(h, testo), 0);
            return link.getString(h, r);
        };
        EXPECT_EQ(scambia("comando cobrun /usr/menu/P x"), 2);
        EXPECT_EQ(r, "OK");
        EXPECT_EQ(scambia("@ec"), 3);
        EXPECT_EQ(r, "abc");
        EXPECT_EQ(scambia("@ok"), 0);
        EXPECT_EQ(r, "");
        EXPECT_EQ(scambia("@ok"), crlf ? 6 : 5);  // one CR goes, with CR LF the line's own stays
        EXPECT_EQ(r, crlf ? "trail\r" : "trail");
        EXPECT_EQ(scambia("@ok"), 1024);
        EXPECT_EQ(r, std::string(1024, 'z'));
        EXPECT_EQ(scambia("@ok"), 4);  // the rest of the long line was dropped
        EXPECT_EQ(r, "last");
        EXPECT_EQ(link.disconnect(h), 0);
        EXPECT_EQ(link.disconnect(h), sockerr::BadHandle);
        host.stop();
        EXPECT_EQ(host.received(), (std::vector<std::string>{"comando cobrun /usr/menu/P x", "@ec", "@ok",
                                                             "@ok", "@ok", "@ok"}));
    }
}

TEST(SocketLinkTest, FailuresGiveTheirFixedCodes) {
    PosixSocketLink link;
    link.receiveTimeoutMs = 300;
    std::string r = "x";
    EXPECT_EQ(link.sendString(7, "@ok"), sockerr::BadHandle);
    EXPECT_EQ(link.getString(-1, r), sockerr::BadHandle);
    EXPECT_EQ(r, "");
    EXPECT_EQ(link.connect("", 7400), sockerr::Address);
    {
        FakeHost spento;
        spento.faults.refuse = true;
        EXPECT_EQ(link.connect("127.0.0.1", spento.start()), sockerr::Connect);
    }
    struct Caso {
        FakeHost::Faults guasto;
        int codice;
    } casi[] = {
        {{.closeAfter = 0}, sockerr::Closed},
        {{.stallAfter = 0}, sockerr::Timeout},
        {{.endlessAfter = 0}, sockerr::LineTooLong},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        FakeHost host;
        host.faults = c.guasto;
        const int h = link.connect("127.0.0.1", host.start());
        ASSERT_GE(h, 0);
        EXPECT_EQ(link.sendString(h, "@ec"), 0);
        EXPECT_EQ(link.getString(h, r), c.codice);
        // The connection is given up: later calls fail at once.
        EXPECT_EQ(link.sendString(h, "@ok"), sockerr::Broken);
        EXPECT_EQ(link.getString(h, r), sockerr::Broken);
        EXPECT_EQ(link.disconnect(h), 0);
    }
}

TEST(SocketLinkTest, SendFileSendsTheBytesAndTakesTheHostsAnswer) {
    FakeHost host;
    PosixSocketLink link;
    const int h = link.connect("127.0.0.1", host.start());
    const auto file =
        std::filesystem::temp_directory_path() / ("kaldu-sendfile-" + std::to_string(::getpid()));
    {
        std::ofstream out(file, std::ios::binary);
        out << "riga 1\r\nriga 2\r\n";
    }
    EXPECT_EQ(link.sendFile(h, file.string(), "/usr/vorsep/dwh/ascii/cobol.log"), 0);
    EXPECT_EQ(link.sendFile(h, (file.string() + ".missing"), "/x"), sockerr::File);
    std::filesystem::remove(file);
    host.stop();
    EXPECT_EQ(host.files().at("/usr/vorsep/dwh/ascii/cobol.log"), "riga 1\r\nriga 2\r\n");
}

}  // namespace
}  // namespace kaldu::platform
