// The host link against a bare ping-pong: a warehouse load (price lists
// only: WHD010 and its check) of 200,000 host lines from the fake host over
// loopback, through the socket link, the dialogue, the dispatcher and the
// database; and, over the same kind of socket to the same fake host, a bare
// request/reply loop of as many lines ("@ok" out, one line back). The roads
// take turns over five rounds, the first road of a round swapped from round
// to round; the medians are reported with the ratio
// pingpong_time_over_load_time taken per round (the load's speed as a share
// of the ping-pong's; goal: at least 0.8, the link and not the database
// setting the pace) and the load average.
#include "bench/BenchSupport.h"
#include "platform/Paths.h"
#include "storage/Templates.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TempRoot.h"
#include "warehouse/CaricamentoDwh.h"
#include "warehouse/TracciatiDwh.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kaldu;
constexpr int kGiri = 5;

// Append-only exposure lines ("ainf"), each with its own number.
std::vector<std::string> generaRighe(long quante) {
    const auto& t = *warehouse::trovaTracciato("ainf");
    std::vector<std::string> righe;
    righe.reserve(std::size_t(quante));
    for (long i = 0; i < quante; ++i) {
        std::string s(t.lunghezza, ' ');
        s.replace(0, 4, t.codice);
        s[4] = 'A';
        for (const auto& c : t.campi) {
            if (!c.colonna)
                continue;
            std::string v = std::to_string(i % 100000);
            v.resize(c.lunghezza, ' ');
            s.replace(c.inizio, c.lunghezza, v.substr(0, c.lunghezza));
        }
        righe.push_back(std::move(s));
    }
    return righe;
}

double stradaCarico(const std::vector<std::string>& righe) {
    test::FakeHost host;
    host.lifetimeMs = 600'000;
    host.script["WHD010"] = righe;
    const int porta = host.start();
    const auto db = platform::resolvePath("c:\\vorsep\\dwh\\vorsep.mdb");
    std::filesystem::remove(db);
    storage::CreateFromSchema("vorsep", db);

    warehouse::CaricamentoDwh c;
    c.porta = porta;
    c.parametri = {"c:\\vorsep\\dwh", "001", "127.0.0.1", "7", "1", "99", "000001", "026"};
    c.dwh.SoloListini = true;
    c.dwh.PercorsoDbDwh = "c:\\vorsep\\dwh\\vorsep.mdb";
    const auto start = std::chrono::steady_clock::now();
    c.CaricaDataWareHouse();
    const auto stop = std::chrono::steady_clock::now();
    if (!c.whd010Eseguito() || c.dwh.scritturaFallita())
        throw std::runtime_error("the load road failed");
    return std::chrono::duration<double>(stop - start).count();
}

// A bare client: one send per request, replies cut from a read buffer.
double stradaPingPong(const std::vector<std::string>& righe) {
    test::FakeHost host;
    host.lifetimeMs = 600'000;
    host.script["PING"] = righe;
    const int porta = host.start();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("ping-pong: connect");
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string buffer, riga;
    const auto scambia = [&](const std::string& testo) {
        ::send(fd, testo.data(), testo.size(), MSG_NOSIGNAL);
        std::size_t lf;
        while ((lf = buffer.find('\n')) == std::string::npos) {
            char chunk[65536];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                throw std::runtime_error("ping-pong: closed");
            buffer.append(chunk, std::size_t(n));
        }
        riga.assign(buffer, 0, lf);
        buffer.erase(0, lf + 1);
    };
    const auto start = std::chrono::steady_clock::now();
    scambia("comando cobrun /usr/menu/PING x\n");
    scambia("@ec\n");
    long n = 0;
    while (riga != "@ec") {
        ++n;
        scambia("@ok\n");
    }
    const auto stop = std::chrono::steady_clock::now();
    ::close(fd);
    if (n != long(righe.size()))
        throw std::runtime_error("ping-pong: lines missing");
    return std::chrono::duration<double>(stop - start).count();
}

void BM_LinkLoadVsPingPong(benchmark::State& state) {
    const long quante = state.range(0);
    const auto righe = generaRighe(quante);
    std::vector<double> carico, ping;
    for (auto _ : state) {
        test::TempRoot root;
        root.makeFolder("c:\\vorsep\\kaldu2000");
        root.makeFolder("c:\\vorsep\\dwh");
        for (int giro = 0; giro < kGiri; ++giro)
            bench::inTurn(giro, {[&] { carico.push_back(stradaCarico(righe)); },
                                 [&] { ping.push_back(stradaPingPong(righe)); }});
        state.SetIterationTime(bench::median(carico) + bench::median(ping));
    }
    state.counters["load_avg"] = bench::loadAverage();
    state.counters["load_lines_per_s"] = double(quante) / bench::median(carico);
    state.counters["pingpong_lines_per_s"] = double(quante) / bench::median(ping);
    const auto rapporto = bench::Ratios(state).put({"pingpong", ping}, {"load", carico});
    std::printf("link: ping-pong %.0f lines/s, load %.0f lines/s, ping-pong time / load time %.3f (goal >= "
                "0.8)\n",
                double(quante) / bench::median(ping), double(quante) / bench::median(carico),
                rapporto.median);
}

BENCHMARK(BM_LinkLoadVsPingPong)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
