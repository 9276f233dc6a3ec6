// Zip extraction: plain top-level files only, refusals reported, files
// replaced whole and matched without regard to case, bad archives reported.
#include "platform/Error.h"
#include "platform/Zip.h"
#include "tests/support/TempRoot.h"
#include "tests/support/ZipWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <zip.h>

namespace kaldu::platform {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Names = std::vector<std::string>;

using Entry = test::ZipEntry;

// Builds small archives, extracts them into a staging folder and compares three things: the names
// reported as extracted, the names refused with their reasons, and the bytes now in the folder.
// Most tests go through the fixture's extract(), which writes the archive and unpacks it in one
// step. Tests that encrypt, cut or patch the archive call writeZip and extractZip themselves, so
// that they can change the file in between. Reading the whole folder back shows stray temporaries
// and partly written files as well as wrong contents.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Keeps the order of the refusals, which the tests compare with the order of the entries in the
// archive.
Names refusedNames(const ZipResult& r) {
    Names out;
    for (const ZipRefusal& refusal : r.refused)
        out.push_back(refusal.name);
    return out;
}

// The archive lies beside the staging folder and not in it, so folderFiles() sees only what
// extraction left there.
class ZipTest : public test::TempRootTest {
protected:
    void SetUp() override { fs::create_directory(folder_); }

    // Every entry of the folder with its bytes: temporaries would show here.
    Files folderFiles() const {
        Files out;
        for (const auto& e : fs::directory_iterator(folder_))
            out[e.path().filename().string()] = e.is_regular_file() ? readFile(e.path()) : "<not a file>";
        return out;
    }

    // Replaces the archive but not the folder's contents, so files put there beforehand take part
    // in the extraction.
    ZipResult extract(const std::vector<Entry>& entries, const ZipLimits& limits = {}) {
        test::writeZip(archive_, entries);
        return extractZip(archive_, folder_, limits);
    }

    fs::path archive_ = root_.path() / "trasf.zip";
    fs::path folder_ = root_.path() / "staging";
};

TEST_F(ZipTest, ExtractsEveryPlainFile) {
    // The 5003-byte entry ends in a distinct tail, so a copy cut short or missing its last block
    // would show.
    const ZipResult r = extract({{"ditta", "01 AZIENDA"}, {"A101.DAT", std::string(5000, 'x') + "end"}});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.extracted, (Names{"ditta", "A101.DAT"}));
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(folderFiles(), (Files{{"ditta", "01 AZIENDA"}, {"A101.DAT", std::string(5000, 'x') + "end"}}));
    EXPECT_EQ(fs::status(folder_ / "ditta").permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(ZipTest, RefusesEverythingButPlainTopLevelFiles) {
    const ZipResult r = extract({
        {"../evil", "e"},
        {"/abs", "a"},
        {"sub/x", "s"},
        {"sub\\y", "s"},
        {"dir/", ""},
        {"C:drive", "d"},
        {"..", "d"},
        {"link", "/etc/passwd", S_IFLNK | 0777},
        {"fifo", "", S_IFIFO | 0644},
        {"good", "g", S_IFREG | 0644},
    });
    EXPECT_FALSE(r.ok);  // the folder does not hold all the archive sent
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.extracted, Names{"good"});
    EXPECT_EQ(refusedNames(r),
              (Names{"../evil", "/abs", "sub/x", "sub\\y", "dir/", "C:drive", "..", "link", "fifo"}));
    for (const ZipRefusal& refusal : r.refused)
        EXPECT_NE(refusal.reason, "") << refusal.name;
    EXPECT_EQ(folderFiles(), (Files{{"good", "g"}}));
    // Seen from the staging folder, "../evil" would land in the root, where folderFiles() does not
    // look.
    EXPECT_FALSE(fs::exists(root_.path() / "evil"));
}

TEST_F(ZipTest, RefusesEncryptedEntries) {
    // AES support depends on how libzip was built, so the test is skipped where the archive cannot
    // be made.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        GTEST_SKIP() << "libzip cannot encrypt here";
    test::writeZip(archive_, {{"secret", "s"}}, "password");
    const ZipResult r = extractZip(archive_, folder_);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(refusedNames(r), Names{"secret"});
    EXPECT_NE(r.refused[0].reason.find("encrypted"), std::string::npos);
    EXPECT_EQ(folderFiles(), Files{});
}

// The caps are inclusive, and a refused entry uses up none of the total. With a total of 15, "one"
// takes 10, "two" would make 20 and is refused, and "three" then brings it to exactly 15. With an
// entry cap of 10, the 11 bytes of "big" are too many and the 10 of "fits" pass. In the ratio case
// both entries are blanks that compress well, but only the 2 MiB one is refused.
TEST_F(ZipTest, RefusesEntriesOverTheCaps) {
    ZipLimits small;
    small.maxEntrySize = 10;
    small.maxTotalSize = 15;
    const std::string ten(10, 'a');
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        ZipLimits limits;
        Names extracted;
        Names refused;
        const char* reason;
    } cases[] = {
        {"entry cap", {{"big", ten + "b"}, {"fits", ten}}, small, {"fits"}, {"big"}, "cap"},
        {"total cap",
         {{"one", ten}, {"two", ten}, {"three", "12345"}},
         small,
         {"one", "three"},
         {"two"},
         "total"},
        {"ratio",
         {{"blanks", std::string(2 << 20, ' ')}, {"small", std::string(1000, ' ')}},
         {},
         {"small"},
         {"blanks"},
         "ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, since the file count at the end would include
        // files of the case before.
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        const ZipResult r = extract(c.entries, c.limits);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.extracted, c.extracted);
        ASSERT_EQ(refusedNames(r), c.refused);
        EXPECT_NE(r.refused[0].reason.find(c.reason), std::string::npos) << r.refused[0].reason;
        EXPECT_EQ(folderFiles().size(), c.extracted.size());
    }
}

// Entries just under the size at which one entry's ratio is judged, each
// of zeros: the archive as a whole may still expand only so far.
TEST_F(ZipTest, CapsTheExpansionOfTheWholeArchive) {
    const ZipLimits limits;
    std::vector<Entry> entries;
    // One byte below the floor, no entry can be refused for its own ratio, so a refusal must come
    // from the limit on the whole archive.
    for (int i = 0; i < 60; ++i)
        entries.push_back({"Z" + std::to_string(i), std::string(limits.ratioFloor - 1, '\0')});
    const ZipResult r = extract(entries, limits);
    const std::uint64_t archiveBytes = fs::file_size(archive_);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.extracted.empty());
    ASSERT_FALSE(r.refused.empty());
    EXPECT_NE(r.refused[0].reason.find("expands past"), std::string::npos) << r.refused[0].reason;
    std::uint64_t written = 0;
    for (const auto& [name, bytes] : folderFiles())
        written += bytes.size();
    // The limit is on bytes really written, measured against the size of the archive file.
    EXPECT_LE(written, archiveBytes * limits.maxRatio);
    // Every entry ends up in one list or the other; those after the first refusal are not dropped
    // silently.
    EXPECT_EQ(r.extracted.size() + r.refused.size(), entries.size());
}

TEST_F(ZipTest, RefusesNamesEqualButForCaseAndNamesThatAreNotText) {
    // This file also matches both spellings in the archive. Neither may replace it, because the
    // two entries clash with each other: even the first, "a101", is refused, not just the later
    // duplicate.
    writeFile(folder_ / "A101", "old");
    const ZipResult r = extract({
        {"a101", "first"},
        {"line\nbreak", "l"},
        {"tab\tname", "t"},
        {"bell\x07", "b"},
        {"del\x7F", "d"},
        {"\x81undefined", "u", 0, ZIP_FL_ENC_RAW},  // no Windows-1252 character
        {"A101", "second"},
        {"good", "g"},
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.extracted, Names{"good"});
    // The raw byte 0x81 is reported as U+0081, so a name that cannot be decoded still appears in
    // the list.
    EXPECT_EQ(refusedNames(r),
              (Names{"a101", "line\nbreak", "tab\tname", "bell\x07", "del\x7F", "\u0081undefined", "A101"}));
    EXPECT_NE(r.refused[0].reason.find("case"), std::string::npos) << r.refused[0].reason;
    EXPECT_NE(r.refused[1].reason.find("not text"), std::string::npos) << r.refused[1].reason;
    EXPECT_EQ(folderFiles(), (Files{{"A101", "old"}, {"good", "g"}}));
}

TEST_F(ZipTest, BadArchiveOrFolderIsReportedAndWritesNothing) {
    test::writeZip(archive_, {{"ditta", std::string(3000, 'd')}, {"A101", "x"}});
    const std::string whole = readFile(archive_);
    const fs::path notZip = root_.path() / "notzip.zip";
    const fs::path truncated = root_.path() / "truncated.zip";
    writeFile(notZip, "this is no zip archive at all");
    // A zip's central directory is at its end, so the first half of the file has lost it.
    writeFile(truncated, whole.substr(0, whole.size() / 2));

    struct Case {
        fs::path archive;
        fs::path folder;
    } cases[] = {
        {notZip, folder_},
        {truncated, folder_},
        {root_.path() / "missing.zip", folder_},
        {root_.path(), folder_},  // a folder, not an archive
        {archive_, root_.path() / "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.string() + " -> " + c.folder.string());
        const ZipResult r = extractZip(c.archive, c.folder);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error, "");
        EXPECT_TRUE(r.extracted.empty());
        // This looks at the staging folder even when the case names another destination.
        EXPECT_EQ(folderFiles(), Files{});
    }
    // A missing destination is an error; extraction does not create it.
    EXPECT_FALSE(fs::exists(root_.path() / "missing"));
    EXPECT_THROW(extractZip("", folder_), Error);
}

TEST_F(ZipTest, OverwritesAnExistingFileWithoutRegardToCase) {
    writeFile(folder_ / "A101", "old");
    fs::permissions(folder_ / "A101", fs::perms::owner_read | fs::perms::owner_write);
    const ZipResult r = extract({{"a101", "new"}});
    EXPECT_TRUE(r.ok);
    // The name reported is that of the file on disk, "A101", not the archive's "a101".
    EXPECT_EQ(r.extracted, Names{"A101"});
    EXPECT_EQ(folderFiles(), (Files{{"A101", "new"}}));
    // The replaced file's mode is kept.
    EXPECT_EQ(fs::status(folder_ / "A101").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ZipTest, DamagedEntryKeepsTheOldFileAndLeavesNoTemporary) {
    writeFile(folder_ / "ditta", "old");
    const std::string payload = "new company record, long enough to find";
    // The payload must lie uncompressed in the archive for the search below to find it.
    test::writeZip(archive_, {{"DITTA", payload, 0, ZIP_FL_ENC_GUESS, true}, {"A101", "ok"}});
    std::string bytes = readFile(archive_);
    const auto at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    // Flips the "o" of "company" to "O": the length stays the same, so only the checksum can tell.
    bytes[at + 5] ^= 0x20;  // the CRC no longer matches
    writeFile(archive_, bytes);

    const ZipResult r = extractZip(archive_, folder_);
    EXPECT_FALSE(r.ok);
    // A damaged entry does not stop the run; the one after it is still extracted.
    EXPECT_EQ(r.extracted, Names{"A101"});
    ASSERT_EQ(refusedNames(r), Names{"DITTA"});
    EXPECT_EQ(folderFiles(), (Files{{"ditta", "old"}, {"A101", "ok"}}));
}

TEST_F(ZipTest, DecodesNamesAsWindows1252UnlessFlaggedUtf8) {
    const ZipResult r = extract({
        {"caff\xE8", "legacy", 0, ZIP_FL_ENC_RAW},          // no UTF-8 flag: Windows-1252
        {"perch\xC3\xA9", "unicode", 0, ZIP_FL_ENC_UTF_8},  // flagged UTF-8
    });
    EXPECT_TRUE(r.ok);
    // Names come back as UTF-8: the single byte E8 is U+00E8 in Windows-1252 and becomes C3 A8.
    EXPECT_EQ(r.extracted, (Names{"caff\xC3\xA8", "perch\xC3\xA9"}));
    EXPECT_EQ(folderFiles(), (Files{{"caff\xC3\xA8", "legacy"}, {"perch\xC3\xA9", "unicode"}}));

    // A legacy name that happens to be valid UTF-8 is still Windows-1252:
    // the flag decides, not a guess. libzip flags such a name when writing,
    // so the flag is cleared in the local and central headers by hand.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    test::writeZip(archive_, {{"\xC3\xA8", "x", 0, ZIP_FL_ENC_RAW}});
    std::string bytes = readFile(archive_);
    // The flags are two bytes, at offset 6 in the local header and 8 in the central one. Bit 11 is
    // 0x0800, so it sits in the second byte as 0x08, hence the + 1. With a single entry, the first
    // match of each signature is the right one.
    for (const auto& [signature, flagsAt] : {std::pair{"PK\x03\x04", 6}, std::pair{"PK\x01\x02", 8}}) {
        const auto at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        bytes[at + flagsAt + 1] &= ~0x08;  // bit 11 of the little-endian flags
    }
    writeFile(archive_, bytes);
    // Read as Windows-1252, C3 and A8 are two characters, U+00C3 and U+00A8, which in UTF-8 take
    // two bytes each: C3 83 and C2 A8.
    EXPECT_EQ(extractZip(archive_, folder_).extracted, Names{"\xC3\x83\xC2\xA8"});
}

}  // namespace
}  // namespace kaldu::platform
