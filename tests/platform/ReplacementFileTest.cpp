// Files replaced whole: the order that makes a replacement durable, links
// followed inside the data root, read-only files left alone, the leftovers
// of killed writers, and a writer killed at random.
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/ReplacementFile.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/LiveTemporary.h"
#include "tests/support/RecordingReplacementSteps.h"
#include "tests/support/TempRoot.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kaldu::platform {
namespace {

namespace fs = std::filesystem;
using Step = ReplacementSteps::Step;
using Entry = test::RecordingReplacementSteps::Entry;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
}

class ReplacementFileTest : public test::TempRootTest {
protected:
    fs::path folder_ = root_.makeFolder("C:\\VORSEP\\KALDU2000");
    fs::path shared_ = root_.makeFolder("C:\\COMUNE");
    fs::path file_ = folder_ / "Kaldu.ini";
    test::RecordingReplacementSteps steps_;
    ScopedReplacementSteps recording_{steps_};
};

// A folder outside the data root, removed with the test.
class Outside {
public:
    Outside() {
        std::string pattern = (fs::temp_directory_path() / "kaldu-outside-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder outside the root");
        path_ = pattern;
    }
    ~Outside() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST_F(ReplacementFileTest, EveryWriterFlushesTheFileThenRenamesThenFlushesTheFolder) {
    const std::string ini = "[GENERAL]\r\nLingua=2\r\n";
    struct Case {
        const char* writer;
        std::function<bool()> write;
        std::string written;
    } cases[] = {
        {"replaceFile", [&] { return replaceFile(file_, "new"); }, "new"},
        {"ReplacementFile::commit",
         [&] {
             ReplacementFile out(folder_);
             return out.write(std::string("new")) && out.commit(file_);
         },
         "new"},
        {"IniDocument::save", [&] { return IniDocument::fromBytes(ini).save(file_); }, ini},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        put(file_, "old");
        steps_.steps.clear();
        // Before the rename the target is still the old file and the new
        // one lies whole beside it; after it, the target is the new file.
        steps_.during = [&](Step s, const fs::path&) {
            if (s == Step::FileSynced) {
                EXPECT_EQ(bytesOf(file_), "old");
                int whole = 0;
                for (const auto& name : namesIn(folder_))
                    whole += name != "Kaldu.ini" && bytesOf(folder_ / name) == c.written;
                EXPECT_EQ(whole, 1);
            }
            if (s == Step::Renamed) {
                EXPECT_EQ(bytesOf(file_), c.written);
            }
        };
        ASSERT_TRUE(c.write());
        EXPECT_EQ(steps_.steps,
                  (std::vector<Entry>{
                      {Step::FileSynced, file_}, {Step::Renamed, file_}, {Step::FolderSynced, folder_}}));
        EXPECT_EQ(namesIn(folder_), std::set<std::string>{"Kaldu.ini"});
    }
}

// A finished file published from elsewhere (the mobile catalogue, a PDF)
// keeps the mode of the file it replaces; from another file system, where
// no rename reaches, it is copied beside the target and renamed there, so
// the target is still the old file or the new one, whole.
TEST_F(ReplacementFileTest, AFileMovedIntoPlaceFromAnotherFileSystemIsCopiedBesideItsTarget) {
    std::string pattern = "/dev/shm/kaldu-move-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        GTEST_SKIP() << "no second file system to move from";
    ::close(fd);
    const fs::path from = pattern;
    put(from, "new");
    put(file_, "old");
    fs::permissions(file_, fs::perms(0640));
    std::string why;
    EXPECT_TRUE(moveIntoPlace(from, file_, &why)) << why;
    EXPECT_EQ(bytesOf(file_), "new");
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms(0640));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"Kaldu.ini"});
    const auto renamed = std::find(steps_.steps.begin(), steps_.steps.end(), Entry{Step::Renamed, file_});
    ASSERT_NE(renamed, steps_.steps.end());
    EXPECT_NE(std::find(renamed, steps_.steps.end(), Entry{Step::FolderSynced, folder_}), steps_.steps.end());
    std::error_code ec;
    fs::remove(from, ec);
}

TEST_F(ReplacementFileTest, SyncFolderFlushesFoldersOnly) {
    EXPECT_TRUE(syncFolder(folder_));
    put(file_, "x");
    EXPECT_FALSE(syncFolder(file_));
    EXPECT_FALSE(syncFolder(folder_ / "missing"));
    EXPECT_EQ(steps_.steps, (std::vector<Entry>{{Step::FolderSynced, folder_}}));
}

TEST_F(ReplacementFileTest, CommitAsNewNeverTakesAnotherWritersName) {
    {
        ReplacementFile out(folder_);
        ASSERT_TRUE(out.write(std::string("first")) && out.commitAsNew(file_));
    }
    EXPECT_EQ(steps_.steps,
              (std::vector<Entry>{
                  {Step::FileSynced, file_}, {Step::Renamed, file_}, {Step::FolderSynced, folder_}}));
    {
        ReplacementFile out(folder_);
        std::string why;
        ASSERT_TRUE(out.write(std::string("second")));
        EXPECT_FALSE(out.commitAsNew(file_, &why));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_NE(why.find(file_.string()), std::string::npos) << why;
    }
    EXPECT_EQ(bytesOf(file_), "first");
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"Kaldu.ini"});
}

TEST_F(ReplacementFileTest, FinalTargetFollowsLinksToTheFileTheyName) {
    const fs::path real = shared_ / "Kaldu.ini";
    put(real, "x");
    fs::create_symlink("../../COMUNE/Kaldu.ini", folder_ / "relative.ini");
    fs::create_symlink(real, folder_ / "absolute.ini");
    fs::create_symlink("relative.ini", folder_ / "chain.ini");
    fs::create_symlink("../../COMUNE/Nuovo.ini", folder_ / "dangling.ini");
    struct Case {
        const char* name;
        fs::path expected;
    } cases[] = {
        {"Kaldu.ini", folder_ / "Kaldu.ini"},  // no link: as it is, even missing
        {"relative.ini", real},
        {"absolute.ini", real},
        {"chain.ini", real},
        {"dangling.ini", shared_ / "Nuovo.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::weakly_canonical(finalTarget(folder_ / c.name)), fs::weakly_canonical(c.expected))
            << c.name;
    EXPECT_EQ(replacementPrefix(folder_ / "chain.ini"), ".Kaldu.ini.tmp-");
    EXPECT_NE(std::string(".Kaldu.ini.nuovo-").rfind(replacementPrefix(real), 0), 0u);
}

TEST_F(ReplacementFileTest, LinksThatLeaveTheRootOrLoopAreRefused) {
    Outside outside;
    fs::create_symlink(outside.path() / "Kaldu.ini", folder_ / "out.ini");
    fs::create_symlink("loop2.ini", folder_ / "loop1.ini");
    fs::create_symlink("loop1.ini", folder_ / "loop2.ini");
    for (const char* name : {"out.ini", "loop1.ini"}) {
        const fs::path link = folder_ / name;
        try {
            finalTarget(link);
            ADD_FAILURE() << name << " was followed";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::PathFileAccess) << name;
            EXPECT_NE(std::string(e.what()).find(link.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(ReplacementFileTest, SaveThroughALinkReplacesItsTargetInTheTargetsFolder) {
    const fs::path real = shared_ / "Kaldu.ini";
    put(real, "[GENERAL]\r\nLingua=1\r\n");
    fs::create_symlink("../../COMUNE/Kaldu.ini", file_);
    auto doc = IniDocument::load(file_);
    ASSERT_TRUE(doc && doc->set("GENERAL", "Lingua", "2"));
    // The temporary file is made beside the link's target, where a rename
    // can replace it.
    std::set<std::string> whileWriting;
    steps_.during = [&](Step s, const fs::path&) {
        if (s == Step::FileSynced)
            whileWriting = namesIn(shared_);
    };
    std::string why;
    ASSERT_TRUE(doc->save(file_, &why)) << why;

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file_)));
    EXPECT_EQ(fs::read_symlink(file_), "../../COMUNE/Kaldu.ini");
    EXPECT_EQ(bytesOf(real), "[GENERAL]\r\nLingua=2\r\n");
    whileWriting.erase("Kaldu.ini");
    ASSERT_EQ(whileWriting.size(), 1u);
    EXPECT_EQ(whileWriting.begin()->rfind(replacementPrefix(file_), 0), 0u) << *whileWriting.begin();
    EXPECT_EQ(namesIn(shared_), std::set<std::string>{"Kaldu.ini"});
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"Kaldu.ini"});
    ASSERT_EQ(steps_.steps.size(), 3u);
    EXPECT_EQ(steps_.steps[2].path, fs::weakly_canonical(shared_));
}

TEST_F(ReplacementFileTest, ALinkOutOfTheRootIsNeitherWrittenNorCleaned) {
    Outside outside;
    const fs::path there = outside.path() / "Kaldu.ini";
    const fs::path leftover = outside.path() / ".Kaldu.ini.tmp-abc123";
    put(there, "theirs");
    put(leftover, "theirs too");
    fs::create_symlink(there, file_);

    std::string why;
    EXPECT_FALSE(replaceFile(file_, "mine", &why));
    EXPECT_NE(why.find("leaves the data root"), std::string::npos) << why;
    EXPECT_FALSE(IniDocument::parse("[A]\r\n").save(file_));
    EXPECT_EQ(removeReplacementLeftovers(file_), 0);

    EXPECT_EQ(bytesOf(there), "theirs");
    EXPECT_EQ(bytesOf(leftover), "theirs too");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file_)));
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"Kaldu.ini"});
    EXPECT_EQ(namesIn(outside.path()), (std::set<std::string>{"Kaldu.ini", ".Kaldu.ini.tmp-abc123"}));
    EXPECT_TRUE(steps_.steps.empty());
}

// The tests run as root, who may write any file: what counts is the
// read-only attribute, a file without a write bit.
TEST_F(ReplacementFileTest, AFileWithoutAWriteBitIsLeftAsItIs) {
    struct Case {
        fs::perms mode;
        bool replaced;
    } cases[] = {
        {fs::perms(0444), false},
        {fs::perms(0400), false},
        {fs::perms(0600), true},
        {fs::perms(0640), true},
    };
    const std::string before = "[GENERAL]\r\nLingua=1\r\n";
    const std::function<bool(std::string*)> writers[] = {
        [&](std::string* why) { return replaceFile(file_, "[GENERAL]\r\nLingua=2\r\n", why); },
        [&](std::string* why) {
            return IniDocument::fromBytes("[GENERAL]\r\nLingua=2\r\n").save(file_, why);
        },
        [&](std::string*) { return writeIniString(file_, "GENERAL", "Lingua", "2"); },
    };
    for (const Case& c : cases) {
        for (const auto& write : writers) {
            SCOPED_TRACE(testing::Message()
                         << std::oct << unsigned(c.mode) << " writer " << &write - writers);
            fs::remove(file_);
            put(file_, before);
            fs::permissions(file_, c.mode);
            const ino_t inode = inodeOf(file_);
            std::string why;
            EXPECT_EQ(write(&why), c.replaced);
            const auto mode = fs::status(file_).permissions();
            EXPECT_EQ(mode, c.mode);
            if (c.replaced) {
                EXPECT_EQ(bytesOf(file_), "[GENERAL]\r\nLingua=2\r\n");
                continue;
            }
            EXPECT_EQ(bytesOf(file_), before);
            EXPECT_EQ(inodeOf(file_), inode);
            if (&write != &writers[2]) {
                EXPECT_NE(why.find("read-only"), std::string::npos) << why;
            }
        }
    }
}

TEST_F(ReplacementFileTest, LeftoversOfItsOwnKindGoAndEveryOtherFileStays) {
    const fs::path real = shared_ / "Kaldu.ini";
    put(real, "x");
    fs::create_symlink("../../COMUNE/Kaldu.ini", file_);
    const std::string prefix = replacementPrefix(file_);
    ASSERT_EQ(prefix, ".Kaldu.ini.tmp-");
    const std::vector<std::string> mine = {prefix + "abc123", prefix + "XyZ_90"};
    const std::vector<std::string> others = {
        "Kaldu.ini",
        prefix + "abc12",  // not what mkostemp makes
        prefix + "abc1234",
        ".kaldu-abc123",                        // another writer's temporary file
        ".Kaldu.ini.nuovo-host-12-1700000000",  // a settings save's mark
        ".Altro.ini.tmp-abc123",                // another file's temporary file
        "Kaldu.ini.tmp-abc123",
    };
    for (const auto& name : mine)
        put(shared_ / name, "left");
    for (const auto& name : others)
        if (name != "Kaldu.ini")
            put(shared_ / name, "kept");
    fs::create_directory(shared_ / (prefix + "dir123"));
    // Beside the link, not beside its target: another folder's business.
    put(folder_ / (prefix + "abc123"), "kept");

    EXPECT_EQ(removeReplacementLeftovers(file_), 2);

    std::set<std::string> expected(others.begin(), others.end());
    expected.insert(prefix + "dir123");
    EXPECT_EQ(namesIn(shared_), expected);
    EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"Kaldu.ini", prefix + "abc123"}));
}

// A writer killed at any point (here a child killed with SIGKILL after a
// random pause) leaves the old file or the new one, never a mix or none;
// what it leaves beside it, the next writer's clean-up removes.
TEST_F(ReplacementFileTest, AKilledWriterLeavesTheOldFileOrTheNewOne) {
    const std::string before(256 * 1024, 'o');
    const std::string after(384 * 1024, 'n');
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pause(0, 6000);
    int replaced = 0;
    for (int round = 0; round < 30; ++round) {
        ASSERT_TRUE(replaceFile(file_, before));
        auto child = test::startChild([&](int reportFd, int) {
            test::report(reportFd, "writing");
            return replaceFile(file_, after) ? 0 : 1;
        });
        test::killAfterFirstReport(child, std::chrono::microseconds(pause(random)));
        const std::string now = bytesOf(file_);
        ASSERT_TRUE(now == before || now == after) << "round " << round << ": " << now.size() << " bytes";
        replaced += now == after;
        removeReplacementLeftovers(file_);
        ASSERT_EQ(namesIn(folder_), std::set<std::string>{"Kaldu.ini"}) << "round " << round;
    }
    RecordProperty("replaced", replaced);
}

// What killed writers left in a folder (one stopped by SIGKILL while
// writing, one an earlier run left) goes when the next writer makes its
// temporary file there, or when a road clears the folder; the file a writer
// of another process is still writing stays, and that writer finishes.
TEST_F(ReplacementFileTest, KilledWritersLeftoversGoAndALiveWritersFileStays) {
    test::LiveTemporary live(folder_, folder_ / "vivo.txt");
    ASSERT_FALSE(live.path().empty());
    auto killed = test::startChild([&](int reportFd, int) {
        ReplacementFile half(folder_);
        if (!half.write(std::string(90 * 1024, 'h')))
            return 1;
        test::report(reportFd, "writing");
        ::pause();
        return 0;
    });
    test::killAfterFirstReport(killed);
    ASSERT_EQ(namesIn(folder_).size(), 2u);
    const fs::path earlier = folder_ / ".kaldu-Ab12Cd";
    const fs::path fifo = folder_ / ".kaldu-fifo12";  // no file: kept, never waited on
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    put(earlier, "left by an earlier run");
    EXPECT_EQ(ReplacementFile::removeLeftovers(folder_, kTemporaryPrefix), 2);
    EXPECT_EQ(namesIn(folder_), (std::set<std::string>{live.path().filename().string(), ".kaldu-fifo12"}));

    put(earlier, "left by an earlier run");
    ReplacementFile next(folder_);
    ASSERT_TRUE(next.opened());
    EXPECT_FALSE(fs::exists(earlier));
    ASSERT_TRUE(next.write("next") && next.commit(folder_ / "altro.txt"));

    EXPECT_TRUE(live.finish());
    EXPECT_EQ(bytesOf(folder_ / "vivo.txt"), test::LiveTemporary::kContent);
    EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"vivo.txt", "altro.txt", ".kaldu-fifo12"}));
}

// A clean-up that runs over and over while another process makes, writes
// and puts in place one temporary file after another never takes one from
// under its writer, not even in the instant between its making and its hold.
TEST_F(ReplacementFileTest, ACleanUpNeverTakesTheFileOfAWriterAtWork) {
    auto writer = test::startChild([&](int reportFd, int) {
        int failed = 0;
        test::report(reportFd, "started");
        for (int round = 0; round < 200; ++round) {
            ReplacementFile f(folder_);
            failed += !(f.opened() && f.write(std::to_string(round)) && f.commit(folder_ / "c.txt"));
        }
        return failed == 0 ? 0 : 1;
    });
    test::nextLine(writer);
    int status = 0;
    while (::waitpid(writer.pid, &status, WNOHANG) == 0)
        ReplacementFile::removeLeftovers(folder_, kTemporaryPrefix);
    ::close(writer.output);
    ::close(writer.signal);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bytesOf(folder_ / "c.txt"), "199");
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"c.txt"});
}

}  // namespace
}  // namespace kaldu::platform
