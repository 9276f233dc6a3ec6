// Zip archives written for the tests with libzip: plain entries, and
// entries marked as symbolic links.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zip.h>

namespace kaldu::hostfiles::test {

struct VoceZip {
    std::string nome;
    std::string dati;
    bool link = false;  // a symbolic link whose target is `dati`
};

// Writes a zip archive with libzip.
inline void scriviZip(const std::filesystem::path& file, const std::vector<VoceZip>& voci) {
    std::filesystem::create_directories(file.parent_path());
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& v : voci) {
        zip_source_t* src = zip_source_buffer(za, v.dati.data(), v.dati.size(), 0);
        const zip_int64_t i = zip_file_add(za, v.nome.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << zip_strerror(za);
        if (v.link) {
            ASSERT_EQ(
                zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, 0120777u << 16), 0);
        }
    }
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace kaldu::hostfiles::test
