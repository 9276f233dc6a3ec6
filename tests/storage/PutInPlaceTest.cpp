// Every writer that puts a file in place follows one rule for the odd
// targets a station meets: a link inside the data root is written through
// and stays a link; a dangling link, a link out of the root, a link loop, a
// read-only file and a folder are refused with the reason and left exactly
// as they were.
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ReplacementFile.h"
#include "storage/DatabaseCopy.h"
#include "tests/support/TempRoot.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace kaldu::storage::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// What a folder holds, entry by entry: its kind, where a link leads, a
// file's bytes, mode and inode. Lock files are left out: the database
// writer makes one beside the name it locks, and keeps it.
using Entry = std::tuple<int, std::string, unsigned, ino_t>;
std::map<std::string, Entry> stateOf(const fs::path& folder) {
    std::map<std::string, Entry> state;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".lck")
            continue;
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        const auto kind = fs::symlink_status(e.path()).type();
        std::string content;
        if (kind == fs::file_type::symlink)
            content = fs::read_symlink(e.path()).string();
        else if (kind == fs::file_type::regular)
            content = bytesOf(e.path());
        state[name] = {int(kind), content, unsigned(st.st_mode), st.st_ino};
    }
    return state;
}

// A folder outside the data root, removed with the test.
struct Outside {
    Outside() {
        std::string pattern = (fs::temp_directory_path() / "kaldu-outside-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder outside the root");
        path = pattern;
    }
    ~Outside() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

class PutInPlaceTest : public kaldu::test::TempRootTest {
protected:
    const fs::path mobile_ = root_.makeFolder("C:\\VORSEP\\MOBILE");
    const fs::path shared_ = root_.makeFolder("C:\\VORSEP\\COMUNE");
    const fs::path work_ = root_.makeFolder("C:\\VORSEP\\TMP");
    const fs::path target_ = mobile_ / "kaldu.xml";
    Outside outside_;
};

TEST_F(PutInPlaceTest, EveryWriterFollowsTheRuleForOddTargets) {
    const std::string fresh = "[NUOVO]\r\nContenuto=1\r\n";
    using Write = std::function<bool(std::string * why)>;
    const auto refusal = [](const std::function<void()>& f, std::string* why) {
        try {
            f();
            return true;
        } catch (const Error& e) {
            *why = e.what();
            return false;
        }
    };
    const struct Writer {
        const char* name;
        Write write;
    } writers[] = {
        {"replaceFile", [&](std::string* why) { return platform::replaceFile(target_, fresh, why); }},
        {"ReplacementFile::commit",
         [&](std::string* why) {
             platform::ReplacementFile out(mobile_);
             return out.write(fresh) && out.commit(target_, why);
         }},
        {"the settings file's save",
         [&](std::string* why) { return platform::IniDocument::fromBytes(fresh).save(target_, why); }},
        {"FileCopy",
         [&](std::string* why) {
             root_.write("C:\\VORSEP\\TMP\\copia.xml", fresh);
             return refusal(
                 [] { platform::FileCopy("C:\\VORSEP\\TMP\\copia.xml", "C:\\VORSEP\\MOBILE\\kaldu.xml"); },
                 why);
         }},
        {"moveIntoPlace",
         [&](std::string* why) {
             put(work_ / "kaldu.xml", fresh);
             return platform::moveIntoPlace(work_ / "kaldu.xml", target_, why);
         }},
        {"replaceDatabaseFile",
         [&](std::string* why) {
             put(mobile_ / ".kaldu.xml.nuovo", fresh);
             const bool done =
                 refusal([&] { replaceDatabaseFile(mobile_ / ".kaldu.xml.nuovo", target_); }, why);
             fs::remove(mobile_ / ".kaldu.xml.nuovo");
             return done;
         }},
    };

    // Where the new content must end when the write is taken.
    const struct Case {
        const char* name;
        std::function<void()> make;
        fs::path written;  // empty: refused
    } cases[] = {
        {"a plain file", [&] { put(target_, "old"); }, target_},
        {"a link to a file inside the root",
         [&] {
             put(shared_ / "kaldu.xml", "old");
             fs::create_symlink("../COMUNE/kaldu.xml", target_);
         },
         shared_ / "kaldu.xml"},
        {"a dangling link inside the root",
         [&] { fs::create_symlink("../COMUNE/nessuno.xml", target_); },
         {}},
        {"a link out of the root",
         [&] {
             put(outside_.path / "kaldu.xml", "theirs");
             fs::create_symlink(outside_.path / "kaldu.xml", target_);
         },
         {}},
        {"a dangling link out of the root",
         [&] { fs::create_symlink(outside_.path / "nessuno.xml", target_); },
         {}},
        {"a link loop",
         [&] {
             fs::create_symlink("anello.xml", target_);
             fs::create_symlink("kaldu.xml", mobile_ / "anello.xml");
         },
         {}},
        {"a read-only file",
         [&] {
             put(target_, "old");
             fs::permissions(target_, fs::perms(0444));
         },
         {}},
        {"a folder", [&] { fs::create_directory(target_); }, {}},
    };

    for (const Case& c : cases) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(c.name) + ", " + w.name);
            for (const auto& folder : {mobile_, shared_, outside_.path}) {
                fs::remove_all(folder);
                fs::create_directory(folder);
            }
            c.make();
            const auto before = std::make_tuple(stateOf(mobile_), stateOf(shared_), stateOf(outside_.path));
            const auto linkBefore = fs::symlink_status(target_).type();
            std::string why;
            const bool done = w.write(&why);
            if (c.written.empty()) {
                EXPECT_FALSE(done);
                EXPECT_NE(why.find("kaldu.xml"), std::string::npos) << why;
                EXPECT_EQ(std::make_tuple(stateOf(mobile_), stateOf(shared_), stateOf(outside_.path)),
                          before);
                continue;
            }
            ASSERT_TRUE(done) << why;
            EXPECT_EQ(bytesOf(c.written), fresh);
            // A link stays a link, leading where it led.
            EXPECT_EQ(fs::symlink_status(target_).type(), linkBefore);
            if (linkBefore == fs::file_type::symlink) {
                EXPECT_EQ(fs::read_symlink(target_), "../COMUNE/kaldu.xml");
            }
            // Nothing else is left beside either file.
            EXPECT_EQ(stateOf(mobile_).size(), 1u);
            EXPECT_EQ(stateOf(shared_).size(), linkBefore == fs::file_type::symlink ? 1u : 0u);
        }
    }
}

}  // namespace
}  // namespace kaldu::storage::test
