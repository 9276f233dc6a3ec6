// Windows paths mapped onto the data root: case, separators, escapes, wildcards.
#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Wildcard.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace kaldu::platform {
namespace {

// Maps Windows paths to host paths under the data root and back again, and checks which ones are
// refused. Absolute paths go through resolvePath, paths below a given folder through
// resolveRelative, and windowsPath does the reverse. Symbolic links are judged by their target, so
// a link may be followed only while it stays within the boundary that applies. The last tests
// cover the text-only helpers for joining, splitting and wildcard matching, which need no files.
class PathsTest : public test::TempRootTest {};

TEST_F(PathsTest, MapsDrivesAndMatchesExistingEntriesWhateverTheirCase) {
    // These entries exist in upper case on the host. The lower-case paths in the table must find
    // them, while parts with no existing entry keep the spelling they were given.
    root_.write("C:\\VORSEP\\KALDU2000\\R0.DAT", "x");
    root_.makeFolder("C:\\VORSEP\\KALDU2000\\TMP");
    const auto& r = root_.path();
    struct Case {
        const char* windows;
        std::filesystem::path host;
    } cases[] = {
        {"C:\\VORSEP\\KALDU2000\\R0.dat", r / "c/VORSEP/KALDU2000/R0.DAT"},
        {"c:\\vorsep\\kaldu2000\\r0.dat", r / "c/VORSEP/KALDU2000/R0.DAT"},
        {"c:/vorsep/kaldu2000/tmp/01", r / "c/VORSEP/KALDU2000/TMP/01"},  // new entry keeps its spelling
        {"C:\\VORSEP\\Kaldu2000\\New\\Nuovo.Ini", r / "c/VORSEP/KALDU2000/New/Nuovo.Ini"},
        {"C:\\vorsep\\\\kaldu2000\\.\\tmp\\",
         r / "c/VORSEP/KALDU2000/TMP"},  // doubled separators, ".", trailing "\"
        {"A:\\", r / "a"},
        {"a:", r / "a"},
        {"C:\\VORSEP\\Azienda01.", r / "c/VORSEP/Azienda01"},  // Windows drops trailing dots
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvePath(c.windows), c.host) << c.windows;
}

TEST_F(PathsTest, RefusesPathsThatWouldLeaveTheRoot) {
    // The explicit length keeps the NUL in the string; built from the literal alone, the text
    // would stop before it and be an ordinary valid path.
    const std::string withNul("C:\\VORSEP\\a\0b", 12);
    const std::string cases[] = {
        "C:\\VORSEP\\..\\..\\etc\\passwd",
        "C:\\..",
        "C:/VORSEP/../x",
        "C:\\VORSEP\\D:\\x",
        "/etc/passwd",
        "\\VORSEP\\Kaldu.ini",
        "\\\\server\\share\\x",
        "VORSEP\\Kaldu.ini",
        "",
        "C:\\VORSEP\\...\\x",
        withNul,
    };
    for (const std::string& path : cases) {
        try {
            resolvePath(path);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining paths are
            // still tried.
            ADD_FAILURE() << "accepted " << path;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::BadFileName) << path;
        }
    }
}

TEST_F(PathsTest, RelativePathsStayInsideTheirFolder) {
    root_.write("C:\\X\\Azienda01\\VORSEP.MDB", "");
    const auto folder = resolvePath("C:\\X");
    // The result carries the spelling found on disk, not the one in the argument.
    EXPECT_EQ(resolveRelative(folder, "azienda01\\vorsep.mdb"), folder / "Azienda01/VORSEP.MDB");
    for (const char* bad : {"..\\y", "C:\\y", "\\y", "a\\..\\..\\y"})
        EXPECT_THROW(resolveRelative(folder, bad), Error) << bad;
}

TEST_F(PathsTest, HostPathsChosenInTheRootMapBackToWindowsPaths) {
    namespace fs = std::filesystem;
    const auto& r = root_.path();
    root_.makeFolder("C:\\VORSEP\\KALDU2000");
    test::TempRoot outside;
    // Creating the second TempRoot made it the current data root, so the first has to be set again
    // before any path is mapped.
    DataRoot::set(r);
    fs::create_directory_symlink(outside.path(), r / "c" / "fuori");
    struct Case {
        fs::path host;
        const char* windows;
    } cases[] = {
        {r / "c/VORSEP/KALDU2000", "C:\\VORSEP\\KALDU2000"},
        {r / "c/VORSEP/KALDU2000/", "C:\\VORSEP\\KALDU2000"},
        {r / "a", "A:\\"},
        {r / "c/VORSEP/../VORSEP/nuovo.xml", "C:\\VORSEP\\nuovo.xml"},  // need not exist
        {r, ""},
        {r / "tmp", ""},        // no drive folder
        {r / "c/fuori/x", ""},  // a link out of the root
        {r.parent_path(), ""},
        {"c/VORSEP", ""},  // relative: nothing to judge
    };
    // An empty result means that the host path has no Windows form. Unlike resolvePath,
    // windowsPath accepts ".." as long as the path still ends up under a drive folder.
    for (const Case& c : cases)
        EXPECT_EQ(windowsPath(c.host), c.windows) << c.host;
    // And back: what resolvePath makes of it is where it came from.
    EXPECT_EQ(resolvePath(windowsPath(r / "c/VORSEP/KALDU2000")), r / "c/VORSEP/KALDU2000");
}

TEST_F(PathsTest, LinksAreJudgedWhereTheyLead) {
    namespace fs = std::filesystem;
    test::TempRoot outside;  // a folder beside the root, made current only to fill it
    // Written while the outside root is still current; the next line switches back, after which
    // this file lies beyond the boundary.
    const fs::path secret = outside.write("C:\\secret.txt", "s");
    DataRoot::set(root_.path());
    root_.makeFolder("C:\\VORSEP\\Inside");
    const fs::path vorsep = resolvePath("C:\\VORSEP");
    fs::create_symlink(secret, vorsep / "file-out");
    fs::create_directory_symlink(outside.path(), vorsep / "folder-out");
    fs::create_directory_symlink(vorsep / "Inside", vorsep / "folder-in");
    // A link to itself never reaches a target, so it has to be refused as a bad file name and not
    // followed for ever. Its message is not checked below.
    fs::create_directory_symlink(vorsep / "loop", vorsep / "loop");

    for (const char* bad : {"C:\\VORSEP\\file-out", "C:\\VORSEP\\folder-out\\c\\secret.txt",
                            "C:\\VORSEP\\FOLDER-OUT\\new.txt", "C:\\VORSEP\\loop\\x"}) {
        try {
            resolvePath(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::BadFileName) << bad;
            // The reason names the boundary crossed: the root here.
            if (std::string_view(bad).find("loop") == std::string_view::npos)
                EXPECT_NE(std::string(e.what()).find("out of the data root"), std::string::npos) << e.what();
        }
    }
    // The link leads from Inside to its parent, which is still in the data root. Only the narrower
    // limit of resolveRelative is crossed, and the message must say so.
    fs::create_directory_symlink(vorsep, vorsep / "Inside" / "up");
    try {
        resolveRelative(vorsep / "Inside", "up\\x");
        ADD_FAILURE() << "a link out of the folder was followed";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("out of its folder"), std::string::npos) << e.what();
    }
    EXPECT_THROW(resolveRelative(vorsep, "folder-out\\x"), Error);
    // A link that stays inside is followed as any folder is.
    EXPECT_EQ(resolvePath("C:\\VORSEP\\folder-in\\x.dat"), vorsep / "folder-in" / "x.dat");
    // The target decides whether the link is accepted, but the result keeps the link's own name:
    // "folder-in", not "Inside".
    EXPECT_EQ(resolveRelative(vorsep, "folder-in"), vorsep / "folder-in");
}

TEST(WindowsPathText, JoinsAndSplits) {
    EXPECT_EQ(joinWindowsPath("C:\\VORSEP", "Kaldu.ini"), "C:\\VORSEP\\Kaldu.ini");
    // A separator at the end of the folder and one at the start of the name collapse into one.
    EXPECT_EQ(joinWindowsPath("C:\\VORSEP\\", "\\Kaldu.ini"), "C:\\VORSEP\\Kaldu.ini");
    EXPECT_EQ(splitWindowsPath("C:\\x\\a.dat").folder, "C:\\x");
    EXPECT_EQ(splitWindowsPath("C:\\x\\a.dat").name, "a.dat");
    // A drive root keeps its backslash, whereas "C:\\x" above is returned without one.
    EXPECT_EQ(splitWindowsPath("C:\\a.dat").folder, "C:\\");
    EXPECT_EQ(splitWindowsPath("C:\\x\\").name, "");
}

TEST(Wildcard, MatchesAsWindowsDoes) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"R0.DAT", "*.dat", true},        {"r0.dat", "R?.DAT", true},
        {"R10.DAT", "R?.DAT", false},     {"R0.DATA", "*.dat", false},
        {"Azienda01", "Azienda*.", true}, {"Azienda01.mdb", "Azienda*.", false},
        {"AZIENDA", "azienda*.", true},   {"noext", "*.*", true},
        {"a.b.c", "*.*", true},           {"x", "x.*", true},
        {"x.txt", "x.*", true},           {"y.txt", "x.*", false},
        {"f315", "F315", true},           {"f3151", "F315", false},
        {"abcabd", "*abd", true},         {"", "*", true},
    };
    // A pattern ending in a dot takes only names without an extension, and "*" may match nothing,
    // as in "AZIENDA" with "azienda*.". For "abcabd" with "*abd" the matcher must give up its
    // first try at "ab" and let the star take "abc".
    for (const Case& c : cases)
        EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

}  // namespace
}  // namespace kaldu::platform
