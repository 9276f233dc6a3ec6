// A file that replaces another whole or not at all: written to a temporary
// file in the target's folder, flushed to disk, then renamed over the
// target. Settings, copies and extracted host files all go this way, so a
// failure half-way never leaves a truncated file where a good one stood.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kaldu::platform {

class ReplacementFile {
public:
    // Creates the temporary file in `folder`; opened() says whether it could.
    explicit ReplacementFile(const std::filesystem::path& folder);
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

private:
    std::string path_;
    int fd_ = -1;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace kaldu::platform
