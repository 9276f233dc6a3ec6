// `kaldu setup-sample` as a writer among others: it waits for a
// configuration database another process holds, as every writer does, and
// a settings file it cannot write fails it once, with the reason.
#include "app/Command.h"
#include "platform/Paths.h"
#include "tests/support/BloccoAltroProcesso.h"
#include "tests/support/TempRoot.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::app {
namespace {

class CmdSetupSampleTest : public test::TempRootTest {
protected:
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--root", root_.path().string()});
        return RunCommandLine(args, out, err);
    }
    std::ostringstream out, err;
};

std::size_t volte(const std::string& testo, const std::string& cercato) {
    std::size_t n = 0;
    for (auto at = testo.find(cercato); at != std::string::npos; at = testo.find(cercato, at + 1))
        ++n;
    return n;
}

// Held longer than the engine's own busy wait: the command waits and then
// configures the sample.
TEST_F(CmdSetupSampleTest, WaitsForAConfigurationDatabaseAnotherProcessHolds) {
    ASSERT_EQ(run({"init"}), 0) << err.str();
    {
        test::BloccoAltroProcesso blocco(platform::resolvePath("C:\\VORSEP\\KALDU2000\\Configurazione.mdb"),
                                         std::chrono::milliseconds(6500));
        EXPECT_EQ(run({"setup-sample"}), 0) << err.str();
    }
    EXPECT_NE(out.str().find("company 01"), std::string::npos) << out.str();
    EXPECT_EQ(err.str().find("3260"), std::string::npos) << err.str();
}

// A read-only settings file: the sample is configured, the mobile export's
// settings cannot be written, and the command says so once and exits 1.
TEST_F(CmdSetupSampleTest, AReadOnlySettingsFileIsSaidOnce) {
    namespace fs = std::filesystem;
    ASSERT_EQ(run({"init"}), 0) << err.str();
    root_.write("C:\\VORSEP\\KALDU2000\\Kaldu.ini", "[GENERAL]\r\nLingua= 1\r\n");
    const auto file = platform::resolvePath("C:\\VORSEP\\KALDU2000\\Kaldu.ini");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(run({"setup-sample"}), 1);
    EXPECT_EQ(volte(err.str(), "read-only"), 1u) << err.str();
    EXPECT_EQ(root_.read("C:\\VORSEP\\KALDU2000\\Kaldu.ini"), "[GENERAL]\r\nLingua= 1\r\n");
}

}  // namespace
}  // namespace kaldu::app
