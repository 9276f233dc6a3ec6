// Zip archives written for the tests with libzip, entry by entry as the test
// describes them: names as raw bytes or flagged UTF-8, Unix modes (a
// symbolic link is S_IFLNK with its target as the data), stored entries
// whose bytes can be found and damaged, and AES encryption.
#pragma once

#include <filesystem>
#include <string>
#include <vector>
#include <zip.h>

namespace kaldu::test {

struct ZipEntry {
    std::string name;  // bytes as stored
    std::string data;
    zip_uint32_t unixMode = 0;  // 0: libzip's default attributes
    zip_flags_t nameFlags = ZIP_FL_ENC_GUESS;
    bool stored = false;  // no compression
};

// Writes the archive, making its folder; a step libzip refuses fails the
// test. With a password every entry is encrypted.
void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
              const char* password = nullptr);

}  // namespace kaldu::test
