// Orphaned super-journals (SuperJournal.h). The layouts read here are the
// engine's: a super-journal is the journal paths one after the other, each
// ended by a zero byte; a journal that belongs to a multi-database commit
// ends with the super-journal's path, its length (4 bytes, big-endian), a
// checksum of its bytes (4 bytes) and the journal magic (8 bytes).
//
// A damaged or hostile folder can put anything under those names: a FIFO,
// a sparse file of any size, a length field of billions. Every file is
// opened without blocking and read only when it is a regular file, and
// every read is bounded by what the engine itself could have written (its
// longest path, the databases one commit can write); whatever cannot be
// read or verified keeps the super-journal, as the engine keeps it.
#include "storage/SuperJournal.h"

#include "platform/Error.h"
#include "storage/FileLock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kaldu::storage {

namespace fs = std::filesystem;

namespace {

constexpr std::array<unsigned char, 8> kJournalMagic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::size_t kTail = 16;  // length, checksum, magic
// What the engine adds to a database's path to name its rollback journal.
constexpr std::size_t kJournalSuffix = sizeof("-journal") - 1;

// The engine's own limits, asked of the library the program runs with.
struct EngineLimits {
    std::size_t longestPath;       // the longest path it opens a file by
    std::size_t longestJournal;    // the longest journal path a super-journal lists
    std::size_t superJournalSize;  // the most a super-journal can hold
};

const EngineLimits& engineLimits() {
    static const EngineLimits limits = [] {
        const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        const std::size_t path = vfs && vfs->mxPathname > 0 ? std::size_t(vfs->mxPathname) : 512;
        // One commit writes the main database and those attached to it (the
        // temporary one has no journal on disk): a super-journal lists at
        // most that many journals. A new connection has the build's limit.
        int attached = 10;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            attached = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        sqlite3_close(db);
        const std::size_t journal = path + kJournalSuffix;
        return EngineLimits{path, journal, std::size_t(std::max(attached, 0) + 1) * (journal + 1)};
    }();
    return limits;
}

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// An open file, closed on leaving.
class OpenFile {
public:
    explicit OpenFile(const fs::path& path) {
        // Never blocking: a FIFO opened for reading would wait for a writer.
        do
            fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        while (fd_ < 0 && errno == EINTR);
        error_ = fd_ < 0 ? errno : 0;
    }
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Reads `size` bytes at `offset` whole; false on an error or a short read.
bool readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

enum class Naming { None, Names, Unknown };

// Whether the journal `journal` names the super-journal `superJournal`
// (whose file is `super`): Unknown when it cannot be opened or read, or is
// not a regular file, so that the super-journal is kept. A journal that is
// missing, or empty (which the engine takes for missing), or that names
// no super-journal the engine would accept, names none.
Naming naming(const std::string& journal, const struct stat& super) {
    const OpenFile in(journal);
    if (in.fd() < 0)
        return (in.error() == ENOENT || in.error() == ENOTDIR) ? Naming::None : Naming::Unknown;
    struct stat st {};
    if (::fstat(in.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return Naming::Unknown;
    const auto size = std::uint64_t(st.st_size);
    if (size < kTail)
        return Naming::None;
    std::array<unsigned char, kTail> tail{};
    if (!readAt(in.fd(), tail.data(), kTail, size - kTail))
        return Naming::Unknown;
    if (!std::equal(kJournalMagic.begin(), kJournalMagic.end(), tail.begin() + 8))
        return Naming::None;
    // The engine reads no name longer than its longest path, nor one the
    // journal cannot hold: such a journal names no super-journal for it.
    const std::uint32_t length = bigEndian(tail.data());
    if (length == 0 || length > engineLimits().longestPath || length > size - kTail)
        return Naming::None;
    std::string name(length, '\0');
    if (!readAt(in.fd(), name.data(), length, size - kTail - length))
        return Naming::Unknown;
    // The engine writes and checks the sum over its own `char`, signed on
    // some machines and unsigned on others; this file is built for the same
    // machine as the library, so its `char` is the engine's, and the sum
    // comes out as the engine's does wherever both run.
    std::uint32_t checksum = bigEndian(tail.data() + 4);
    for (const char c : name)
        checksum -= std::uint32_t(c);
    if (checksum != 0)
        return Naming::None;  // the engine reads a damaged name as none
    name.resize(std::min(name.size(), name.find('\0')));
    struct stat named {};
    if (name.empty() || ::stat(name.c_str(), &named) != 0)
        return Naming::None;
    return named.st_dev == super.st_dev && named.st_ino == super.st_ino ? Naming::Names : Naming::None;
}

}  // namespace

bool isSuperJournalName(std::string_view name) {
    const auto at = name.rfind("-mj");
    if (at == std::string_view::npos || at == 0 || at + 3 == name.size())
        return false;
    for (const char c : name.substr(at + 3))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool isOrphanSuperJournal(const fs::path& superJournal) {
    const OpenFile in(superJournal);
    struct stat st {};
    if (in.fd() < 0 || ::fstat(in.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // More than the engine can list is no super-journal of its own making:
    // it is not read, and stays.
    const auto size = std::uint64_t(st.st_size);
    if (size > engineLimits().superJournalSize)
        return false;
    std::string content(size, '\0');
    if (!readAt(in.fd(), content.data(), content.size(), 0))
        return false;
    for (std::size_t at = 0; at < content.size();) {
        const auto end = std::min(content.find('\0', at), content.size());
        const std::string journal = content.substr(at, end - at);
        at = end + 1;
        if (journal.empty())
            continue;
        if (journal.size() > engineLimits().longestJournal)
            return false;  // no journal of the engine's: cannot be verified
        if (naming(journal, st) != Naming::None)
            return false;
    }
    return true;
}

int removeOrphanSuperJournals(const fs::path& databaseFile) {
    const fs::path folder = databaseFile.parent_path();
    const std::string prefix = databaseFile.filename().string() + "-mj";
    std::vector<fs::path> orphans;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code ecType;
        if (name.starts_with(prefix) && isSuperJournalName(name) && it->is_regular_file(ecType) &&
            isOrphanSuperJournal(it->path()))
            orphans.push_back(it->path());
    }
    int removed = 0;
    for (const auto& file : orphans)
        if (fs::remove(file, ec))
            ++removed;
    return removed;
}

int removeOrphanSuperJournalsWhenUnused(const fs::path& databaseFile) {
    std::error_code ec;
    if (!fs::is_regular_file(databaseFile, ec))
        return 0;
    try {
        FileLock onlyUs(databaseFile, FileLock::Mode::Exclusive, false);
        return removeOrphanSuperJournals(databaseFile);
    } catch (const Error&) {
        return 0;  // in use: a live run may own what is there
    }
}

}  // namespace kaldu::storage
