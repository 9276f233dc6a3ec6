// Zip archives written for the tests (ZipWriter.h).
#include "tests/support/ZipWriter.h"

#include <gtest/gtest.h>

namespace kaldu::test {

// Queues the entries in a libzip archive, which is written out only by the final zip_close(). A
// failed assertion returns from this function alone, so the calling test runs on unless it checks
// for the failure.
void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries, const char* password) {
    std::filesystem::create_directories(file.parent_path());
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr) << err;
    for (const ZipEntry& e : entries) {
        // The last argument 0 means libzip neither copies nor frees the data, so the entries must
        // stay unchanged until zip_close() has read them.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        ASSERT_NE(src, nullptr);
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, e.nameFlags);
        ASSERT_GE(index, 0) << zip_strerror(za);
        const auto i = static_cast<zip_uint64_t>(index);
        if (e.unixMode) {
            // Unix modes occupy the upper 16 bits of the attributes: 0644 is 0x1A4 and becomes
            // 0x01A40000.
            ASSERT_EQ(zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, e.unixMode << 16), 0);
        }
        if (e.stored) {
            ASSERT_EQ(zip_set_file_compression(za, i, ZIP_CM_STORE, 0), 0);
        }
        if (password) {
            ASSERT_EQ(zip_file_set_encryption(za, i, ZIP_EM_AES_256, password), 0);
        }
    }
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace kaldu::test
