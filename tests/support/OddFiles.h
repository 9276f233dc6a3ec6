// Things other than a plain file that can stand at a file's name, each
// made by one call, for the tests that show a road says what it found
// there and leaves it as it is.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace kaldu::test {

enum class OddFile { Folder, Fifo, LinkOut };

inline constexpr OddFile kOddFiles[] = {OddFile::Folder, OddFile::Fifo, OddFile::LinkOut};

inline const char* oddFileName(OddFile kind) {
    switch (kind) {
    case OddFile::Folder:
        return "folder";
    case OddFile::Fifo:
        return "fifo";
    case OddFile::LinkOut:
        return "link out of the root";
    }
    return "";
}

// Makes `kind` at `at`, where nothing stands yet; a link out of the data
// root leads to `outside`, which the caller makes (or not) and removes.
inline void makeOddFile(OddFile kind, const std::filesystem::path& at, const std::filesystem::path& outside) {
    switch (kind) {
    case OddFile::Folder:
        std::filesystem::create_directory(at);
        return;
    case OddFile::Fifo:
        if (::mkfifo(at.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo " + at.string());
        return;
    case OddFile::LinkOut:
        std::filesystem::create_symlink(outside, at);
        return;
    }
}

}  // namespace kaldu::test
