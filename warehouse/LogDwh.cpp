// dwh.log and cobol.log.
#include "warehouse/LogDwh.h"

#include "core/Vb.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Interrupted.h"
#include "platform/Paths.h"
#include "platform/cp1252.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kaldu::warehouse {

namespace {

std::string dueCifre(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

void ScriviLogDwh(std::string_view msg) {
    try {
        const std::string riga = platform::utf8ToCp1252(msg) + "\r\n";
        const auto file = platform::resolvePath(kPercorsoLogDwh);
        // O_APPEND without O_TRUNC: a log that exists is only ever added to,
        // whatever made an earlier opening fail.
        const int fd = platform::retryInterrupted(
            [&] { return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644); });
        if (fd < 0)
            return;
        // A signal caught during the write (a wait's tick) is no end of the
        // line: the line goes on where it was broken off.
        platform::writeWhole(fd, riga);
        platform::retryInterrupted([&] { return ::fdatasync(fd); });
        ::close(fd);
    } catch (...) {
        // A log line that cannot be written is lost; the run goes on.
    }
}

std::string OraSecondi() {
    const auto t = platform::currentClock().now();
    return dueCifre(t.hour) + ":" + dueCifre(t.minute) + ":" + dueCifre(t.second);
}

std::string OraMinuti() {
    const auto t = platform::currentClock().now();
    return dueCifre(t.hour) + ":" + dueCifre(t.minute);
}

CobolLog::~CobolLog() {
    if (file_)
        std::fclose(file_);
}

void CobolLog::apri() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    const auto file = platform::resolvePath(kPercorsoCobolLog);
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_)
        throw Error(errnum::PathFileAccess, "Cannot open " + std::string(kPercorsoCobolLog) + " for writing");
}

void CobolLog::scrivi(std::string_view risposta) {
    if (!file_)
        throw Error(errnum::BadFileName, "cobol.log is not open");
    const std::string riga = core::Trim(risposta) + "\r\n";
    if (std::fwrite(riga.data(), 1, riga.size(), file_) != riga.size())
        throw Error(errnum::PathFileAccess, "Cannot write " + std::string(kPercorsoCobolLog));
}

void CobolLog::chiudi() {
    if (!file_)
        return;
    const bool ok = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
    const bool chiuso = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok || !chiuso)
        throw Error(errnum::PathFileAccess, "Cannot store " + std::string(kPercorsoCobolLog));
}

}  // namespace kaldu::warehouse
