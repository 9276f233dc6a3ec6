// A file that replaces another whole or not at all, and lasts once it is
// reported: written to a temporary file in the target's folder, flushed to
// disk, renamed over the target, then the folder itself flushed. Settings,
// copies, marks and extracted host files all go this way, so a failure
// half-way never leaves a truncated file where a good one stood, and a power
// cut after a writer returned true never brings back the old file or no
// file at all. Where the new file goes is one rule for every writer
// (replacementTarget): through a link inside the data root, never over a
// read-only file, a folder, a dangling link or a link out of the root.
//
// What is durable when (the order the step trace below shows):
// - until the rename, the target is the old file, whole; a power cut or a
//   kill leaves at most a temporary file beside it, which the next writer
//   in that folder removes (see ReplacementFile);
// - after the rename, readers see the new file, whole, but the new name is
//   only in the folder's cached copy: a power cut may still bring the old
//   file back;
// - after the folder flush, the new file survives a power cut. Only then
//   does a writer return true, so whatever the caller does next (a database
//   commit paired with the file, the release of a lock that lets the next
//   writer read the file) comes after a durable file.
//
// syncFolder is the one folder flush of the program: whatever puts a name
// in place or takes one away without ReplacementFile (a database renamed
// into place, a PDF linked into a folder, a mark removed) flushes its
// folder through it, and reports a flush that failed.
#pragma once

#include "platform/Service.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kaldu::platform {

// The name every temporary file starts with, unless its writer gives its own.
inline constexpr std::string_view kTemporaryPrefix = ".kaldu-";

// Flushes the folder `folder` itself (not the files in it), so that a
// rename or a new name in it survives a power cut. False when it could not
// be flushed (errno tells why).
bool syncFolder(const std::filesystem::path& folder);

// Follows symbolic links from `file` (each link resolved relative to its own
// folder) to the file they finally name, which must lie inside the data root
// (platform/DataRoot.h): otherwise kaldu::Error 75 (path/file access) naming
// the link. A path that is not a link, or does not exist, comes back as it
// is; a dangling link comes back as its (checked) target. A link that cannot
// be followed (a loop) is refused the same way.
std::filesystem::path finalTarget(const std::filesystem::path& file);

// The prefix of the temporary files replaceFile uses for `target`: its final
// target's file name behind a dot, then ".tmp-" (".Kaldu.ini.tmp-"), so that
// a writer of one file can tell its own leftovers from the temporary files
// of other writers of the same folder (".kaldu-", and ".Kaldu.ini.nuovo-",
// the marks of the settings saves, which this never begins). Refused as
// finalTarget refuses.
std::string replacementPrefix(const std::filesystem::path& target);

// The one rule for a file the system puts in place of `target`, whoever
// writes it (settings, copies, the mobile catalogue, the link-parameter
// file, the terminal files, a PDF at a fixed path, a replaced database):
// - a symbolic link is followed to its final target (finalTarget), and
//   that file gets the content, replaced in its own folder: the link stays
//   a link, and every station that reads the file through it sees the
//   change;
// - a link that leads out of the data root, or cannot be followed (a
//   loop), and a dangling link (a share not mounted yet) are refused;
// - a folder, or anything else that is not a plain file, is refused;
// - a file with no write bit at all (the read-only attribute) is refused,
//   as the Windows profile functions refuse it.
// Gives the file to write; a missing file that is not a link comes back as
// it is, to be made. Refusals are kaldu::Error 75 with the reason, naming
// `target`; whatever is refused is left as it is.
std::filesystem::path replacementTarget(const std::filesystem::path& target);

// Replaces `target` whole with `bytes`, under the rule of
// replacementTarget. The temporary file is made in the final target's
// folder, named replacementPrefix and six random characters; it keeps the
// mode of the file replaced. False on any failure, with a one-line reason
// in `why` when given; the target is then untouched, except when only the
// folder flush after the rename failed: the new file is in place then, but
// may not survive a power cut.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string* why = nullptr);

// Moves the complete file `from` in place of `to` under the same rule (a
// file made elsewhere and published, as the mobile catalogue): flushed,
// given the mode of the file it replaces, renamed over the final target
// (copied beside it first when it lies on another file system), then the
// folders flushed. False as replaceFile, `from` then kept.
bool moveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                   std::string* why = nullptr);

// Removes the temporary files that a replaceFile of `target` killed before
// its rename left in the final target's folder (replacementPrefix and
// exactly six characters, regular files no live writer holds, as
// ReplacementFile::removeLeftovers); gives how many (none when `target` is
// a link that leaves the data root).
int removeReplacementLeftovers(const std::filesystem::path& target);

// A temporary file is held by its writer, from its making until its name
// is gone, with a lock that ends with the writer's process however it
// ends (a kill included): a temporary file nobody holds is a killed
// writer's leftover, whoever finds it. Making a ReplacementFile in a folder
// first removes the leftovers of its prefix there, so every writer clears
// what its killed predecessors left, and no caller needs to do more.
class ReplacementFile {
public:
    // Removes the leftovers of `prefix` in `folder` (removeLeftovers), then
    // creates the temporary file there, named `prefix` and six random
    // characters, and holds it; opened() says whether it could. A writer
    // that shares its folder with others gives a prefix of its own
    // (".kaldu-terminal-"), so that its files are told apart from others'.
    explicit ReplacementFile(const std::filesystem::path& folder, std::string_view prefix = kTemporaryPrefix);
    // Removes the temporary file unless it was put in place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    // Appends bytes; false when the write failed.
    bool write(const char* data, std::size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over `target` under the rule of
    // replacementTarget (through a link, onto the file it names; a folder,
    // a read-only file, a dangling link or one out of the root refused),
    // keeping the mode of the file replaced (a new file gets the usual
    // 0644), then flushes the folder. False on any failure, with errno set
    // and a one-line reason in `why` when given; the target is then
    // untouched, unless only the folder flush failed (see replaceFile).
    bool commit(const std::filesystem::path& target, std::string* why = nullptr);
    // As commit, but only where no entry named `target` exists: the file is
    // linked in under that name, never over another. False with errno
    // EEXIST when the name is taken; whoever took it is left alone.
    bool commitAsNew(const std::filesystem::path& target, std::string* why = nullptr);

    // Removes the temporary files named `prefix` (and exactly six more
    // characters) in `folder` that no live writer holds: regular files only,
    // never one a writer of another process is still writing; gives how
    // many. Safe without any other lock.
    static int removeLeftovers(const std::filesystem::path& folder, std::string_view prefix);

private:
    bool putInPlace(const std::filesystem::path& target, bool over, std::string* why);
    void letGoOfMark();

    std::string path_;
    int fd_ = -1;
    int ownerFd_ = -1;  // holds the file as this writer's (see above)
    bool created_ = false;
    bool committed_ = false;
};

// The steps of a replacement as they happen, for the tests that show their
// order or stop a writer between them. A replaceable service
// (platform/Service.h); by default it does nothing. Called from the process
// and thread doing the replacement:
// - FileSynced: the temporary file is complete and flushed, the target not
//   yet replaced (`path` is the target);
// - Renamed: the target is the new file (`path` is the target);
// - FolderSynced: a folder was flushed (`path` is the folder), by
//   syncFolder, whoever called it.
class ReplacementSteps {
public:
    enum class Step { FileSynced, Renamed, FolderSynced };
    virtual ~ReplacementSteps() = default;
    virtual void step(Step s, const std::filesystem::path& path) = 0;
};

template <> ReplacementSteps& defaultService<ReplacementSteps>();  // does nothing

inline ReplacementSteps& replacementSteps() {
    return service<ReplacementSteps>();
}
using ScopedReplacementSteps = ScopedService<ReplacementSteps>;

}  // namespace kaldu::platform
