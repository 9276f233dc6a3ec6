// VB-like file helpers over Windows paths.
#include "platform/Files.h"

#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kaldu::platform {

namespace fs = std::filesystem;

namespace {

// The path in the message is the Windows spelling the caller passed, not the host path resolvePath
// made of it, so the text names what the user knows.
[[noreturn]] void fail(int number, Message what, std::string_view path) {
    throw Error(number, messageText(what, {path}));
}

// A missing entry gives 76 rather than 53 because FileCopy, Kill and Name raise 53 themselves
// before they touch the disk; what fails later is put down to the path. Errors with no closer
// number fall to 75.
int numberFor(const std::error_code& ec) {
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
        return errnum::PermissionDenied;
    if (ec == std::errc::no_such_file_or_directory)
        return errnum::PathNotFound;
    return errnum::PathFileAccess;
}

[[noreturn]] void failWith(const std::error_code& ec, std::string_view path) {
    throw Error(numberFor(ec), messageText(Message::SystemErrorOnPath, {ec.message(), path}));
}

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// symlink_status does not follow a link, so a dangling link counts as an existing entry here while
// isFile and isDirectory, which follow links, both say no. MkDir and Name depend on this to refuse
// a name that is taken by such a link.
bool entryExists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

struct FolderAndPattern {
    fs::path folder;
    std::string pattern;
};

// Wildcards are accepted in the last part of the path; the folder goes through resolvePath as a
// plain path. The name skips resolvePath, so a NUL or a colon in it is refused here with 52.
// "C:\TMP\" has an empty name and becomes "*".
FolderAndPattern splitPattern(std::string_view windowsPattern) {
    WindowsPathParts parts = splitWindowsPath(windowsPattern);
    if (parts.name.find('\0') != std::string::npos || parts.name.find(':') != std::string::npos)
        fail(errnum::BadFileName, Message::BadFileName, windowsPattern);
    if (parts.name.empty())
        parts.name.assign(1, '*');  // "*": every file of the folder
    return {resolvePath(parts.folder), parts.name};
}

// A folder that cannot be opened sets ec at once and gives an empty list, and an error midway ends
// the walk with the names found so far. No exception leaves the walk itself, so a caller that must
// report a missing folder, as Kill does, has to test for it first. Sorting is needed because
// directory order is unspecified.
template <typename Keep> std::vector<std::string> listFolder(const fs::path& folder, Keep keep) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (keep(*it))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
    return names;
}

std::vector<std::string> matchingFiles(const FolderAndPattern& fp) {
    return listFolder(fp.folder, [&](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_regular_file(ec) && matchesWildcard(e.path().filename().string(), fp.pattern);
    });
}

}  // namespace

void MkDir(std::string_view windowsPath) {
    const fs::path p = resolvePath(windowsPath);
    if (entryExists(p))
        fail(errnum::PathFileAccess, Message::FolderExists, windowsPath);
    // create_directory makes a single level, so the parent is tested first to give 76 its own
    // message.
    if (!isDirectory(p.parent_path()))
        fail(errnum::PathNotFound, Message::PathNotFound, windowsPath);
    std::error_code ec;
    fs::create_directory(p, ec);
    if (ec)
        failWith(ec, windowsPath);
}

void RmDir(std::string_view windowsPath) {
    const fs::path p = resolvePath(windowsPath);
    if (!isDirectory(p))
        fail(errnum::PathNotFound, Message::PathNotFound, windowsPath);
    std::error_code ec;
    if (!fs::is_empty(p, ec) || ec)
        fail(errnum::PathFileAccess, Message::FolderNotEmpty, windowsPath);
    fs::remove(p, ec);
    if (ec)
        failWith(ec, windowsPath);
}

void FileCopy(std::string_view source, std::string_view target) {
    const fs::path from = resolvePath(source);
    if (!isFile(from))
        fail(errnum::FileNotFound, Message::FileNotFound, source);
    const fs::path to = resolvePath(target);
    if (!isDirectory(to.parent_path()))
        fail(errnum::PathNotFound, Message::PathNotFound, target);
    if (isDirectory(to))
        fail(errnum::PathFileAccess, Message::TargetIsFolder, target);

    std::error_code ec;
    // entryExists comes first because equivalent reports an error for a missing file. The
    // comparison is by file identity, so another spelling or a link to the source also counts as
    // the same file.
    if (entryExists(to) && fs::equivalent(from, to, ec))
        return;  // a file copied onto itself

    // The copy goes where every file put in place goes (through a link,
    // never over a read-only file): refused before anything is written.
    std::string why;
    fs::path into;
    try {
        into = replacementTarget(to);
    } catch (const Error& e) {
        // Whatever number replacementTarget raised, the caller sees 75 with the original text
        // kept.
        throw Error(errnum::PathFileAccess, e.what());
    }
    std::ifstream in(from, std::ios::binary);
    if (!in)
        fail(errnum::PermissionDenied, Message::PermissionDenied, source);
    // The temporary file is opened in the folder of the resolved target, which for a link can
    // differ from the folder of the given name; a rename works within one file system. A bare file
    // name has no parent, hence ".".
    ReplacementFile out(into.has_parent_path() ? into.parent_path() : fs::path("."));
    // errno is read straight after the failing call, before another library call can change it;
    // keep that order here, in the loop and at the commit.
    if (!out.opened())
        failWith(std::error_code(errno, std::generic_category()), target);
    std::vector<char> buffer(1 << 16);
    // The last read usually falls short and sets the stream's fail state, but gcount still holds
    // what arrived, so writing comes before the loop test. A file of 150,000 bytes takes reads of
    // 65,536, 65,536 and 18,928.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (!out.write(buffer.data(), static_cast<std::size_t>(in.gcount())))
            failWith(std::error_code(errno, std::generic_category()), target);
    }
    // The loop ends on a read error just as on the end of the file. This test tells them apart and
    // must stay before commit, or a truncated copy would replace the target.
    if (in.bad())
        fail(errnum::PathFileAccess, Message::ReadFailed, source);
    if (!out.commit(into, &why))
        throw Error(numberFor(std::error_code(errno, std::generic_category())), why);
}

void Kill(std::string_view windowsPattern) {
    const FolderAndPattern fp = splitPattern(windowsPattern);
    if (!isDirectory(fp.folder))
        fail(errnum::PathNotFound, Message::PathNotFound, windowsPattern);
    const std::vector<std::string> names = matchingFiles(fp);
    if (names.empty())
        fail(errnum::FileNotFound, Message::FileNotFound, windowsPattern);
    // The names were collected before the first removal, so deleting does not disturb the
    // directory walk. The first failure stops the loop: files before it are gone, later ones
    // remain, and the message names the file that refused. A file that vanished meanwhile is no
    // error for fs::remove.
    for (const std::string& name : names) {
        std::error_code ec;
        fs::remove(fp.folder / name, ec);
        if (ec)
            failWith(ec, joinWindowsPath(splitWindowsPath(windowsPattern).folder, name));
    }
}

void Name(std::string_view oldPath, std::string_view newPath) {
    const fs::path from = resolvePath(oldPath);
    if (!entryExists(from))
        fail(errnum::FileNotFound, Message::FileNotFound, oldPath);
    fs::path to = resolvePath(newPath);
    if (!isDirectory(to.parent_path()))
        fail(errnum::PathNotFound, Message::PathNotFound, newPath);

    std::error_code ec;
    if (entryExists(to)) {
        // resolvePath ignores case, so renaming "a.txt" to "A.TXT" finds the old file itself as
        // the target. An error while comparing counts as a different file and gives 58.
        if (!fs::equivalent(from, to, ec) || ec)
            fail(errnum::FileAlreadyExists, Message::FileAlreadyExists, newPath);
        // Only the case changes: take the spelling given, which resolving
        // replaced with the existing entry's.
        std::string spelled = splitWindowsPath(newPath).name;
        // Windows drops trailing dots and blanks from a name, so "A.TXT. " is stored as "A.TXT".
        while (!spelled.empty() && (spelled.back() == '.' || spelled.back() == ' '))
            spelled.pop_back();
        to = to.parent_path() / spelled;
    }
    // fs::rename replaces an existing file without asking, which is why the clash test has to come
    // first.
    fs::rename(from, to, ec);
    if (ec)
        failWith(ec, newPath);
}

bool FileExists(std::string_view windowsPath) {
    return isFile(resolvePath(windowsPath));
}

bool FolderExists(std::string_view windowsPath) {
    return isDirectory(resolvePath(windowsPath));
}

std::int64_t FileLen(std::string_view windowsPath) {
    const fs::path p = resolvePath(windowsPath);
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec || !isFile(p))
        fail(errnum::FileNotFound, Message::FileNotFound, windowsPath);
    return static_cast<std::int64_t>(size);
}

// Unlike Kill, a missing folder or no match is no error here, though a malformed name still raises
// 52 from splitPattern.
std::vector<std::string> Dir(std::string_view windowsPattern) {
    return matchingFiles(splitPattern(windowsPattern));
}

std::vector<std::string> SubFolders(std::string_view windowsFolder) {
    return listFolder(resolvePath(windowsFolder), [](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_directory(ec);
    });
}

}  // namespace kaldu::platform
