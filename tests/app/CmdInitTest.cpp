// `kaldu init` prepares a data root and says when it could not.
#include "app/Command.h"
#include "platform/Files.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace kaldu::app {
namespace {

class CmdInitTest : public test::TempRootTest {
protected:
    int init() {
        out.str("");
        err.str("");
        return RunCommandLine({"--root", root_.path().string(), "init"}, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(CmdInitTest, MakesFoldersAndTemplatesOnce) {
    EXPECT_EQ(init(), 0) << err.str();
    for (const char* p :
         {"c:\\windows\\configurazione.mdb", "c:\\windows\\terminal.mdb", "c:\\windows\\vorsep.mdb"})
        EXPECT_TRUE(platform::FileExists(p)) << p;
    EXPECT_TRUE(platform::FolderExists("c:\\vorsep\\kaldu2000"));
    // The start-up ran: the data folder holds its databases.
    for (const char* p : {"C:\\VORSEP\\KALDU2000\\Configurazione.mdb", "C:\\VORSEP\\KALDU2000\\terminal.mdb"})
        EXPECT_TRUE(platform::FileExists(p)) << p;
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(err.str(), "");  // nothing left to make
}

TEST_F(CmdInitTest, AFolderThatCannotBeMadeIsAFailure) {
    root_.write("c:\\windows", "a file where the folder belongs");
    EXPECT_EQ(init(), 1);
    EXPECT_NE(err.str().find("cannot make c:\\windows"), std::string::npos) << err.str();
    // The other folders were made all the same.
    EXPECT_TRUE(platform::FolderExists("c:\\vorsep\\kaldu2000"));
}

}  // namespace
}  // namespace kaldu::app
