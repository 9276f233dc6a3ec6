// Whole-file replacement through a temporary file and a rename.
#include "platform/ReplacementFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kaldu::platform {

ReplacementFile::ReplacementFile(const std::filesystem::path& folder, std::string_view prefix)
    : path_((folder / (std::string(prefix) + "XXXXXX")).string()) {
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    created_ = fd_ >= 0;
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (created_ && !committed_)
        ::unlink(path_.c_str());
}

bool ReplacementFile::write(const char* data, std::size_t size) {
    if (fd_ < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplacementFile::commit(const std::filesystem::path& target) {
    if (fd_ < 0)
        return false;
    struct stat st {};
    const mode_t mode = (::stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd_, mode) == 0 && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    committed_ = ok && ::rename(path_.c_str(), target.c_str()) == 0;
    return committed_;
}

int ReplacementFile::removeLeftovers(const std::filesystem::path& folder, std::string_view prefix) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The six characters mkostemp adds, and nothing more.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code kind;
        if (it->symlink_status(kind).type() != std::filesystem::file_type::regular)
            continue;
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone))
            ++removed;
    }
    return removed;
}

}  // namespace kaldu::platform
