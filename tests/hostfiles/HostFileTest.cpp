// The record reader: how the record count rounds, where each record comes
// from, how a short last record and a short tail are handed out, and that
// a missing file is read as empty without being created.
#include "hostfiles/HostFile.h"
#include "platform/Error.h"
#include "tests/support/TempRoot.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kaldu::hostfiles {
namespace {

class HostFileTest : public test::TempRootTest {
protected:
    std::filesystem::path write(const std::string& bytes) { return root_.write("C:\\TMP01\\a051", bytes); }
    static std::vector<std::string> readAll(HostFileReader& r, int* padded = nullptr) {
        std::vector<std::string> out;
        std::string_view rec;
        bool p = false;
        while (r.next(rec, p)) {
            out.emplace_back(rec);
            if (p && padded)
                ++*padded;
        }
        return out;
    }
};

TEST_F(HostFileTest, CountRoundsHalfToEven) {
    struct Case {
        std::size_t bytes;
        int count, padded;
        std::int64_t ignored;
    };
    // L = 34: 85 bytes are 2.5 records (2), 119 bytes 3.5 (4), 102 exactly 3.
    for (const Case c :
         {Case{0, 0, 0, 0}, Case{16, 0, 0, 16}, Case{17, 0, 0, 17}, Case{18, 1, 1, 0}, Case{68, 2, 0, 0},
          Case{85, 2, 0, 17}, Case{90, 3, 1, 0}, Case{102, 3, 0, 0}, Case{119, 4, 1, 0}}) {
        std::string bytes;
        for (std::size_t i = 0; i < c.bytes; ++i)
            bytes += char('a' + i / 34);
        HostFileReader r(write(bytes), 34);
        EXPECT_EQ(r.recordCount(), c.count) << c.bytes;
        EXPECT_EQ(r.trailingBytes(), c.ignored) << c.bytes;
        int padded = 0;
        const auto recs = readAll(r, &padded);
        ASSERT_EQ(int(recs.size()), c.count) << c.bytes;
        EXPECT_EQ(padded, c.padded) << c.bytes;
        for (int k = 0; k < c.count; ++k) {
            // Record k holds the bytes from k * L, blanks past the end.
            const std::size_t have = std::min<std::size_t>(34, c.bytes - std::size_t(k) * 34);
            EXPECT_EQ(recs[k], std::string(have, char('a' + k)) + std::string(34 - have, ' ')) << c.bytes;
        }
        EXPECT_EQ(r.recordNumber(), c.count);
    }
}

TEST_F(HostFileTest, RecordsAcrossBufferFillsKeepTheirPlace) {
    // Longer than one buffer, with a record length that does not divide it.
    const int length = 454;
    const int records = 5000;
    std::string bytes;
    for (int k = 1; k <= records; ++k) {
        std::string rec = std::to_string(k);
        rec.resize(length, char('A' + k % 26));
        bytes += rec;
    }
    HostFileReader r(write(bytes), length);
    const auto recs = readAll(r);
    ASSERT_EQ(int(recs.size()), records);
    for (int k : {1, 2309, 2310, 2311, 4999, 5000})
        EXPECT_EQ(recs[std::size_t(k - 1)], bytes.substr(std::size_t(k - 1) * length, length)) << k;
}

TEST_F(HostFileTest, MissingFileReadsAsEmptyAndIsNotCreated) {
    root_.makeFolder("C:\\TMP01");
    const auto path = root_.path() / "c" / "TMP01" / "a051";
    HostFileReader r(path, 34);
    EXPECT_TRUE(r.missing());
    EXPECT_EQ(r.recordCount(), 0);
    EXPECT_TRUE(readAll(r).empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HostFileTest, MissingFolderOrAFolderInPlaceIsAnError) {
    try {
        HostFileReader r(root_.path() / "c" / "NOFOLDER" / "a051", 34);
        ADD_FAILURE() << "a missing folder was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::PathNotFound);
    }
    const auto folder = root_.makeFolder("C:\\TMP01\\a051");
    try {
        HostFileReader r(folder, 34);
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errnum::PathFileAccess);
    }
}

}  // namespace
}  // namespace kaldu::hostfiles
