// Whole-file replacement through a temporary file, a rename and a folder
// flush (ReplacementFile.h).
#include "platform/ReplacementFile.h"

#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kaldu::platform {

namespace fs = std::filesystem;

namespace {

class NoSteps : public ReplacementSteps {
public:
    void step(Step, const fs::path&) override {}
};

// Linux follows at most 40 links in one path; a chain longer than that is
// a loop for us too.
constexpr int kMostLinks = 40;

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Sets `why`, when given, to the reason of a failure that errno describes,
// and keeps errno for the caller.
bool failed(std::string* why, Message what, const fs::path& file) {
    const int error = errno;
    if (why)
        *why = messageText(what, {file.string(), std::strerror(error)});
    errno = error;
    return false;
}

std::string prefixFor(const fs::path& finalFile) {
    return "." + finalFile.filename().string() + ".tmp-";
}

// The rule every file put in place follows (replacementTarget), with its
// refusal as a reason and the errno that stands for it.
bool resolveTarget(const fs::path& target, fs::path& file, std::string& why, int& error) {
    try {
        file = finalTarget(target);
    } catch (const Error& e) {
        why = e.what();
        error = ELOOP;
        return false;
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = errno;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(target, ec))) {
            why = messageText(Message::LinkDangling, {target.string(), file.string()});
            return false;
        }
        return true;  // a new file: whatever keeps it from being made is told then
    }
    if (S_ISDIR(st.st_mode)) {
        why = messageText(Message::ReplaceFolder, {target.string()});
        error = EISDIR;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = messageText(Message::ReplaceNotFile, {target.string()});
        error = EINVAL;
        return false;
    }
    // The read-only attribute of Windows is a file without any write bit;
    // its owner (or root) could still write it, but the profile functions
    // refuse it, and so do we.
    if ((st.st_mode & 0222) == 0) {
        why = messageText(Message::ReplaceReadOnly, {target.string()});
        error = EACCES;
        return false;
    }
    return true;
}

bool refused(std::string* why, const std::string& reason, int error) {
    if (why)
        *why = reason;
    errno = error;
    return false;
}

// Opens `path` read-only with `flags` added and flushes it to disk; false
// (errno set) on failure.
bool fsyncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// Flushes a complete file's bytes to disk; false (errno set) on failure.
bool flushFile(const fs::path& file) {
    return fsyncPath(file, 0);
}

// A live writer marks its temporary file as its own with an open file
// description lock on the file's first byte, held by a descriptor of its
// own from the making of the file until its name is gone (put in place or
// removed). The lock goes with the writer however it ends, a kill included,
// and a reused process id cannot fake it: a temporary file that no one
// holds so is a dead writer's leftover. The engine never locks a file's
// first byte, so a database put in place this way never meets the mark.
// A writer that cannot find its file marked keeps it unmarked, and the
// clean-up then keeps it too.
constexpr int kMostOwnerAttempts = 100;

enum class OwnerMark { Held, Taken, Failed };

struct flock firstByte(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return lock;
}

// Marks the new temporary file open on `fd`, the mark's descriptor going to
// `ownerFd` (-1 where the file system has no such locks). Taken when a
// clean-up got to the file first: it removes it.
OwnerMark markOwned(int fd, int& ownerFd) {
    ownerFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (ownerFd < 0)
        return OwnerMark::Failed;
    struct flock lock = firstByte(F_WRLCK);
    while (::fcntl(ownerFd, F_OFD_SETLK, &lock) != 0) {
        if (errno == EINTR)
            continue;
        const bool held = errno == EAGAIN || errno == EACCES;
        ::close(std::exchange(ownerFd, -1));
        return held ? OwnerMark::Taken : OwnerMark::Held;  // no locks here: unmarked
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(std::exchange(ownerFd, -1));
        return OwnerMark::Failed;
    }
    if (st.st_nlink == 0) {
        ::close(std::exchange(ownerFd, -1));
        return OwnerMark::Taken;  // removed between its making and its mark
    }
    return OwnerMark::Held;
}

// Removes the temporary file `file` when no live writer marks it; true when
// it went. Whatever cannot be opened without blocking, is no regular file,
// or cannot be told unmarked, stays.
bool removeUnowned(const fs::path& file) {
    int fd = -1;
    do
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat now {};
    struct flock lock = firstByte(F_RDLCK);
    int locked = -1;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        do
            locked = ::fcntl(fd, F_OFD_SETLK, &lock);
        while (locked != 0 && errno == EINTR);
    }
    // Held by the clean-up, the file is the one found under its name only
    // while that name still leads to it: a writer that put it in place
    // meanwhile has taken the name away.
    if (locked == 0 && ::lstat(file.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
        now.st_ino == opened.st_ino)
        removed = ::unlink(file.c_str()) == 0;
    ::close(fd);
    return removed;
}

bool copyBeside(const fs::path& from, const fs::path& file, std::string* why);

// The new name lasts once the target's folder is flushed. The folder the
// file came from lost a name too; only the target's matters to a reader,
// but both are flushed when they differ.
bool flushFolders(const fs::path& file, const fs::path& from, std::string* why) {
    const fs::path folder = folderOf(file);
    const fs::path sourceFolder = folderOf(from);
    std::error_code ec;
    if (!syncFolder(folder) || (!fs::equivalent(folder, sourceFolder, ec) && !syncFolder(sourceFolder)))
        return failed(why, Message::ReplaceNotDurable, file);
    return true;
}

// Puts the complete, flushed file `from` in place of `file` (a target the
// rule has resolved): renamed over it, then the folders flushed. On another
// file system, where no rename reaches, a copy is made beside `file` and
// renamed there, and `from` removed. `moved` tells whether `from` is gone,
// also when only a folder flush failed afterwards.
bool moveInto(const fs::path& from, const fs::path& file, bool& moved, std::string* why) {
    using Step = ReplacementSteps::Step;
    moved = false;
    replacementSteps().step(Step::FileSynced, file);
    if (::rename(from.c_str(), file.c_str()) != 0) {
        if (errno != EXDEV)
            return failed(why, Message::ReplaceNotWritten, file);
        if (!copyBeside(from, file, why))
            return false;
        moved = ::unlink(from.c_str()) == 0;
        return true;
    }
    moved = true;
    replacementSteps().step(Step::Renamed, file);
    return flushFolders(file, from, why);
}

bool copyBeside(const fs::path& from, const fs::path& file, std::string* why) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(why, Message::ReplaceNotWritten, file);
    ReplacementFile out(folderOf(file), prefixFor(file));
    bool ok = out.opened();
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = out.write(buffer.data(), static_cast<std::size_t>(n));
    }
    const int error = errno;
    ::close(in);
    if (!ok) {
        errno = error;
        return failed(why, Message::ReplaceNotWritten, file);
    }
    return out.commit(file, why);
}

}  // namespace

template <> ReplacementSteps& defaultService<ReplacementSteps>() {
    static NoSteps none;
    return none;
}

bool syncFolder(const fs::path& folder) {
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    const bool ok = fsyncPath(path, O_DIRECTORY);
    if (ok)
        replacementSteps().step(ReplacementSteps::Step::FolderSynced, path);
    return ok;
}

fs::path finalTarget(const fs::path& file) {
    fs::path at = file;
    bool followed = false;
    for (int links = 0;; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            break;
        if (links == kMostLinks)
            throw Error(errnum::PathFileAccess, messageText(Message::LinkUnresolved, {file.string()}));
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            throw Error(errnum::PathFileAccess, messageText(Message::LinkUnresolved, {file.string()}));
        at = next.is_absolute() ? next : folderOf(at) / next;
        followed = true;
    }
    if (!followed)
        return file;
    // The folders on the way may be links too: the file's real place is
    // judged, and given, with them resolved.
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(at, ec);
    if (ec)
        throw Error(errnum::PathFileAccess, messageText(Message::LinkUnresolved, {file.string()}));
    switch (containment(DataRoot::current(), real)) {
    case Containment::Inside:
        return real;
    case Containment::Outside:
        throw Error(errnum::PathFileAccess,
                    messageText(Message::LinkLeavesRoot, {file.string(), real.string()}));
    case Containment::Unresolved:
        break;
    }
    throw Error(errnum::PathFileAccess, messageText(Message::LinkUnresolved, {file.string()}));
}

std::string replacementPrefix(const fs::path& target) {
    return prefixFor(finalTarget(target));
}

fs::path replacementTarget(const fs::path& target) {
    fs::path file;
    std::string why;
    int error = 0;
    if (!resolveTarget(target, file, why, error))
        throw Error(errnum::PathFileAccess, why);
    return file;
}

bool replaceFile(const fs::path& target, std::string_view bytes, std::string* why) {
    fs::path file;
    std::string reason;
    int error = 0;
    if (!resolveTarget(target, file, reason, error))
        return refused(why, reason, error);
    ReplacementFile out(folderOf(file), prefixFor(file));
    if (!out.opened() || !out.write(bytes.data(), bytes.size()))
        return failed(why, Message::ReplaceNotWritten, file);
    return out.commit(file, why);
}

bool moveIntoPlace(const fs::path& from, const fs::path& to, std::string* why) {
    fs::path file;
    std::string reason;
    int error = 0;
    if (!resolveTarget(to, file, reason, error))
        return refused(why, reason, error);
    struct stat source {};
    if (::stat(from.c_str(), &source) != 0)
        return failed(why, Message::ReplaceNotWritten, file);
    if (!S_ISREG(source.st_mode))
        return refused(why, messageText(Message::ReplaceNotFile, {from.string()}), EINVAL);
    // The file put in place keeps the mode of the one it replaces.
    struct stat replaced {};
    if (::stat(file.c_str(), &replaced) == 0 && ::chmod(from.c_str(), replaced.st_mode & 07777) != 0)
        return failed(why, Message::ReplaceNotWritten, file);
    if (!flushFile(from))
        return failed(why, Message::ReplaceNotWritten, file);
    bool moved = false;
    return moveInto(from, file, moved, why);
}

int removeReplacementLeftovers(const fs::path& target) {
    fs::path file;
    try {
        file = finalTarget(target);
    } catch (const Error&) {
        return 0;  // never replaced through that link: nothing of ours to remove
    }
    return ReplacementFile::removeLeftovers(folderOf(file), prefixFor(file));
}

ReplacementFile::ReplacementFile(const fs::path& folder, std::string_view prefix) {
    // What writers killed before their commit left here with this prefix
    // goes first: every road that writes a file in a folder clears it so.
    removeLeftovers(folder, prefix);
    const std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    for (int attempt = 0; attempt < kMostOwnerAttempts; ++attempt) {
        path_ = pattern;
        const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd < 0)
            return;
        const OwnerMark owned = markOwned(fd, ownerFd_);
        if (owned == OwnerMark::Held) {
            fd_ = fd;
            created_ = true;
            return;
        }
        ::close(fd);
        if (owned == OwnerMark::Failed) {
            ::unlink(path_.c_str());
            return;
        }
        // Taken by a clean-up between its making and its mark: that
        // clean-up removes it; another name is made.
    }
    errno = EAGAIN;
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (created_ && !committed_)
        ::unlink(path_.c_str());
    // The mark goes last: until the name is gone, no clean-up takes it.
    if (ownerFd_ >= 0)
        ::close(ownerFd_);
}

void ReplacementFile::letGoOfMark() {
    if (committed_ && ownerFd_ >= 0)
        ::close(std::exchange(ownerFd_, -1));
}

bool ReplacementFile::write(const char* data, std::size_t size) {
    if (fd_ < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplacementFile::commit(const fs::path& target, std::string* why) {
    return putInPlace(target, true, why);
}

bool ReplacementFile::commitAsNew(const fs::path& target, std::string* why) {
    return putInPlace(target, false, why);
}

bool ReplacementFile::putInPlace(const fs::path& target, bool over, std::string* why) {
    if (fd_ < 0) {
        errno = EBADF;
        return failed(why, Message::ReplaceNotWritten, target);
    }
    // Over an existing file, the rule says where the content goes (through
    // a link) and what is left alone; a new name is only ever linked in.
    fs::path file = target;
    std::string reason;
    int error = 0;
    if (over && !resolveTarget(target, file, reason, error))
        return refused(why, reason, error);
    struct stat st {};
    const mode_t mode = (::stat(file.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd_, mode) == 0 && ::fsync(fd_) == 0;
    error = errno;
    if (::close(std::exchange(fd_, -1)) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        errno = error;
        return failed(why, Message::ReplaceNotWritten, file);
    }

    if (over) {
        bool moved = false;
        const bool done = moveInto(path_, file, moved, why);
        committed_ = moved;
        letGoOfMark();
        return done;
    }

    using Step = ReplacementSteps::Step;
    replacementSteps().step(Step::FileSynced, file);
    // A hard link fails where the name is taken, as rename never does;
    // the temporary name goes once the file has its own.
    if (::link(path_.c_str(), file.c_str()) != 0)
        return failed(why, Message::ReplaceNotWritten, file);
    ::unlink(path_.c_str());
    committed_ = true;
    letGoOfMark();
    replacementSteps().step(Step::Renamed, file);
    return flushFolders(file, path_, why);
}

int ReplacementFile::removeLeftovers(const fs::path& folder, std::string_view prefix) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The six characters mkostemp adds, and nothing more.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (removeUnowned(it->path()))
            ++removed;
    }
    return removed;
}

}  // namespace kaldu::platform
