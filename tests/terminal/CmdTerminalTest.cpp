// `kaldu terminal`: the overlap check prints its result; a bad operation
// is bad usage.
#include "TerminalFixture.h"
#include "app/Command.h"

#include <sstream>

namespace kaldu::terminal::test {
namespace {

class CmdTerminalTest : public TerminalTest {
protected:
    int run(std::vector<std::string> args) {
        std::vector<std::string> argv = {"--root", root_.path().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        out_.str("");
        err_.str("");
        return app::RunCommandLine(argv, out_, err_);
    }
    std::ostringstream out_, err_;
};

TEST_F(CmdTerminalTest, CheckOverlapPrintsTheResult) {
    EXPECT_EQ(run({"terminal", "check-overlap"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "true\ncompany 01, serial 100: collections A23 and B11\n");
    EXPECT_EQ(run({"terminal", "bogus"}), 2);
    EXPECT_EQ(run({"terminal"}), 2);
}

}  // namespace
}  // namespace kaldu::terminal::test
