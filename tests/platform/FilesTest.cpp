// VB-like file helpers: results and the VB error numbers of their failures.
#include "platform/Error.h"
#include "platform/Files.h"
#include "tests/support/TempRoot.h"

#include <functional>
#include <gtest/gtest.h>

namespace kaldu::platform {
namespace {

using Names = std::vector<std::string>;

// Runs the VB-like file helpers against a small folder tree that is built afresh for each test.
// Successful calls are checked through later listings and reads, so the steps inside a test depend
// on the ones before them. Failing calls go through errorOf, which turns a thrown Error into its
// number for comparison with a table.
class FilesTest : public test::TempRootTest {
protected:
    void SetUp() override {
        root_.write("C:\\D\\b.DAT", "bb");
        root_.write("C:\\D\\A.dat", "a");
        root_.write("C:\\D\\c.txt", "ccc");
        // A file without an extension beside a folder of similar name: Dir may list only the
        // first, SubFolders only the second.
        root_.write("C:\\D\\Azienda01", "");
        root_.makeFolder("C:\\D\\Azienda02");
        root_.makeFolder("C:\\D\\sub");
    }
};

// Returns 0 when the call succeeds, so a case that wrongly succeeds shows up as a mismatch. An
// exception of another type is not caught here and fails the test.
int errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

TEST_F(FilesTest, DirListsMatchingFilesInOrderWithoutRegardToCase) {
    EXPECT_EQ(Dir("C:\\D\\*.dat"), (Names{"A.dat", "b.DAT"}));
    // The pattern also takes Azienda01, which has no dot, and the order ignores case: "b.DAT"
    // comes after "Azienda01" and before "c.txt".
    EXPECT_EQ(Dir("c:\\d\\*.*"), (Names{"A.dat", "Azienda01", "b.DAT", "c.txt"}));
    EXPECT_EQ(Dir("C:\\D\\"), Dir("C:\\D\\*.*"));
    EXPECT_EQ(Dir("C:\\D\\azienda*."), (Names{"Azienda01"}));  // files only, no folders
    EXPECT_EQ(Dir("C:\\D\\C.TXT"), (Names{"c.txt"}));
    EXPECT_EQ(Dir("C:\\missing\\*.*"), Names{});
    EXPECT_EQ(SubFolders("C:\\D"), (Names{"Azienda02", "sub"}));
}

TEST_F(FilesTest, FileHelpersWork) {
    EXPECT_TRUE(FileExists("c:\\d\\B.dat"));
    EXPECT_FALSE(FileExists("C:\\D\\sub"));
    EXPECT_TRUE(FolderExists("C:\\D\\SUB"));
    EXPECT_EQ(FileLen("C:\\D\\C.TXT"), 3);

    FileCopy("C:\\D\\c.txt", "C:\\D\\b.dat");  // overwrites, keeps the existing name
    EXPECT_EQ(root_.read("C:\\D\\b.DAT"), "ccc");
    EXPECT_EQ(Dir("C:\\D\\.*copy*"), Names{});  // no temporary left behind

    Name("C:\\D\\c.txt", "C:\\D\\sub\\moved.txt");
    EXPECT_TRUE(FileExists("C:\\D\\SUB\\MOVED.TXT"));
    // The target name already matches the source when case is ignored, so this must not be refused
    // as a file that exists.
    Name("C:\\D\\sub\\moved.txt", "C:\\D\\sub\\MOVED.TXT");  // a change of case only
    EXPECT_EQ(Dir("C:\\D\\sub\\*.*"), (Names{"MOVED.TXT"}));

    MkDir("C:\\D\\new");
    EXPECT_TRUE(FolderExists("C:\\D\\new"));
    RmDir("C:\\D\\NEW");
    EXPECT_FALSE(FolderExists("C:\\D\\new"));

    // Removes both A.dat and b.DAT whatever their case. c.txt was moved to the subfolder earlier,
    // which leaves Azienda01 as the only file.
    Kill("C:\\D\\*.DAT");
    EXPECT_EQ(Dir("C:\\D\\*.*"), (Names{"Azienda01"}));
}

TEST_F(FilesTest, FailuresRaiseVbNumbers) {
    struct Case {
        const char* what;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"MkDir existing", [] { MkDir("C:\\D\\sub"); }, errnum::PathFileAccess},
        {"MkDir existing other case", [] { MkDir("C:\\d\\SUB"); }, errnum::PathFileAccess},
        {"MkDir without parent", [] { MkDir("C:\\none\\x"); }, errnum::PathNotFound},
        {"RmDir missing", [] { RmDir("C:\\D\\none"); }, errnum::PathNotFound},
        {"RmDir not empty", [] { RmDir("C:\\D"); }, errnum::PathFileAccess},
        {"FileCopy missing source", [] { FileCopy("C:\\D\\none", "C:\\D\\x"); }, errnum::FileNotFound},
        {"FileCopy missing target folder", [] { FileCopy("C:\\D\\c.txt", "C:\\none\\x"); },
         errnum::PathNotFound},
        {"FileCopy onto a folder", [] { FileCopy("C:\\D\\c.txt", "C:\\D\\sub"); }, errnum::PathFileAccess},
        {"Kill no match", [] { Kill("C:\\D\\*.mdb"); }, errnum::FileNotFound},
        {"Kill missing folder", [] { Kill("C:\\none\\*.*"); }, errnum::PathNotFound},
        {"FileLen missing", [] { FileLen("C:\\D\\none"); }, errnum::FileNotFound},
        {"Name missing", [] { Name("C:\\D\\none", "C:\\D\\x"); }, errnum::FileNotFound},
        {"Name onto existing", [] { Name("C:\\D\\c.txt", "C:\\D\\A.DAT"); }, errnum::FileAlreadyExists},
        {"Name into missing folder", [] { Name("C:\\D\\c.txt", "C:\\none\\x"); }, errnum::PathNotFound},
        {"Dir escaping", [] { Dir("C:\\..\\*.*"); }, errnum::BadFileName},
        {"Kill escaping", [] { Kill("/tmp/*"); }, errnum::BadFileName},
    };
    // The calls run here one after another on the same tree, so a refused call must leave it
    // unchanged or later cases would start from a different state.
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.number) << c.what;
    EXPECT_EQ(root_.read("C:\\D\\c.txt"), "ccc");  // nothing above touched it
}

}  // namespace
}  // namespace kaldu::platform
