// A file that replaces another whole or not at all: written to a temporary
// file in the target's folder, flushed to disk, then renamed over the
// target. Settings, copies and extracted host files all go this way, so a
// failure half-way never leaves a truncated file where a good one stood.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kaldu::platform {

// The name every temporary file starts with, unless its writer gives its own.
inline constexpr std::string_view kTemporaryPrefix = ".kaldu-";

class ReplacementFile {
public:
    // Creates the temporary file in `folder`, named `prefix` and six random
    // characters; opened() says whether it could. A writer that shares its
    // folder with others gives a prefix of its own (".kaldu-terminal-"), so
    // that it can tell its own leftovers from files others are writing.
    explicit ReplacementFile(const std::filesystem::path& folder, std::string_view prefix = kTemporaryPrefix);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    // Appends bytes; false when the write failed.
    bool write(const char* data, std::size_t size);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over `target`, keeping the mode of the
    // file replaced (a new file gets the usual 0644). False on any failure,
    // the target then untouched.
    bool commit(const std::filesystem::path& target);

    // Removes the temporary files named `prefix` that a writer killed before
    // its commit left in `folder`; gives how many. Only for a caller that
    // holds the lock keeping every other writer of that prefix away.
    static int removeLeftovers(const std::filesystem::path& folder, std::string_view prefix);

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace kaldu::platform
