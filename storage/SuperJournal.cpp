// Orphaned super-journals (SuperJournal.h). The layouts read here are the
// engine's: a super-journal is the journal paths one after the other, each
// ended by a zero byte; a journal that belongs to a multi-database commit
// ends with the super-journal's path, its length (4 bytes, big-endian), a
// checksum of its bytes (4 bytes) and the journal magic (8 bytes).
#include "storage/SuperJournal.h"

#include "platform/Error.h"
#include "storage/FileLock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kaldu::storage {

namespace fs = std::filesystem;

namespace {

constexpr std::array<unsigned char, 8> kJournalMagic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr std::size_t kTail = 16;  // length, checksum, magic

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The super-journal path a journal names; empty when it names none (or
// cannot be read).
std::string namedSuperJournal(const fs::path& journal) {
    std::ifstream in(journal, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const auto size = static_cast<std::uint64_t>(std::streamoff(in.tellg()));
    if (size < kTail)
        return {};
    std::array<unsigned char, kTail> tail{};
    in.seekg(std::streamoff(size - kTail));
    if (!in.read(reinterpret_cast<char*>(tail.data()), kTail))
        return {};
    if (!std::equal(kJournalMagic.begin(), kJournalMagic.end(), tail.begin() + 8))
        return {};
    const std::uint32_t length = bigEndian(tail.data());
    std::uint32_t checksum = bigEndian(tail.data() + 4);
    if (length == 0 || length > size - kTail)
        return {};
    std::string name(length, '\0');
    in.seekg(std::streamoff(size - kTail - length));
    if (!in.read(name.data(), std::streamsize(length)))
        return {};
    for (const char c : name)
        checksum -= std::uint32_t(static_cast<signed char>(c));
    return checksum == 0 ? name : std::string();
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
    std::ifstream in(superJournal, std::ios::binary);
    if (!in)
        return false;
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return false;
    for (std::size_t at = 0; at < content.size();) {
        const auto end = content.find('\0', at);
        const std::string journal = content.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? content.size() : end + 1;
        if (journal.empty())
            continue;
        std::error_code ec;
        if (!fs::exists(journal, ec))
            continue;
        const std::string named = namedSuperJournal(journal);
        if (!named.empty() && fs::equivalent(named, superJournal, ec))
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
