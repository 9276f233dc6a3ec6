// Running programs: capture, time-out, failures to start, command lines.
#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "tests/support/TempRoot.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kaldu::platform {
namespace {

// Starts real programs and checks their output, exit code, time-out and failure to start. The
// fixture points TMPDIR at an empty folder under the test root, so a capture file left behind can
// be seen, and restores the variable afterwards. Most tests build their request with options(),
// pass it to runProcess and read the returned result. The last test needs no process and only
// checks how a command line is split into arguments.
class ProcessTest : public test::TempRootTest {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        // Copied at once, because the pointer from getenv may no longer be valid after setenv.
        oldTmp_ = old ? old : "";
        // Kept apart from the text so that a variable that was unset is removed again and not left
        // set to an empty value.
        hadTmp_ = old != nullptr;
        tmp_ = root_.path() / "tmp";
        std::filesystem::create_directories(tmp_);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    bool tmpIsEmpty() const { return std::filesystem::is_empty(tmp_); }

    std::filesystem::path tmp_;
    std::string oldTmp_;
    bool hadTmp_ = false;
};

ProcessOptions options(std::vector<std::string> argv, bool capture = false, std::filesystem::path folder = {},
                       std::int64_t timeoutMs = -1) {
    ProcessOptions o;
    o.argv = std::move(argv);
    o.captureOutput = capture;
    o.workingFolder = std::move(folder);
    o.timeoutMs = timeoutMs;
    return o;
}

bool gone(int pid) {
    // Signal 0 sends nothing and only asks whether the process exists. An unreaped child still
    // counts as existing, so ESRCH shows that it was also waited for.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST_F(ProcessTest, CapturesOutputAndDeletesTheCaptureFile) {
    // The program receives a backslash and an "n" and makes the line feed itself.
    const ProcessResult r = runProcess(options({"printf", "one\\ntwo\\n"}, true));
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "one\ntwo\n");
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(ProcessTest, RunsInTheWorkingFolderAndReportsTheExitCode) {
    const ProcessResult pwd = runProcess(options({"pwd"}, true, tmp_));
    EXPECT_EQ(pwd.output, tmp_.string() + "\n");
    const ProcessResult no = runProcess(options({"false"}));
    EXPECT_TRUE(no.started);
    EXPECT_EQ(no.exitCode, 1);
    // Arguments reach the program as they are: no shell expands them.
    const ProcessResult echo = runProcess(options({"echo", "$HOME", "*", "a;b"}, true));
    EXPECT_EQ(echo.output, "$HOME * a;b\n");
}

TEST_F(ProcessTest, TimeOutEndsAndReapsTheChild) {
    // The child would run for 60 seconds but is given 100 ms, so the result must report both the
    // time-out and the signal that ended it.
    const ProcessResult r = runProcess(options({"sleep", "60"}, true, {}, 100));
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_TRUE(gone(r.pid));  // reaped: not even a zombie is left
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(ProcessTest, ProgramsThatCannotStart) {
    const auto script = root_.write("C:\\notexec.sh", "#!/bin/sh\n");
    ::chmod(script.c_str(), 0644);
    const std::vector<ProcessOptions> cases = {
        options({}),
        options({"/nonexistent/program"}),
        options({"kaldu-no-such-program"}),
        options({"bin/true"}),  // relative: would depend on the working folder
        options({"C:\\notexec.sh"}),
        options({"true"}, true, "/nonexistent/folder"),
    };
    // A failure to start comes back as a result with an error text, not as an exception. The first
    // case has no arguments at all, so argv[0] may be read only after the check for empty.
    for (const ProcessOptions& o : cases) {
        const ProcessResult r = runProcess(o);
        EXPECT_FALSE(r.started) << (o.argv.empty() ? "(none)" : o.argv[0]);
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(ProcessTest, WindowsProgramPathsMapOntoTheRoot) {
    const auto script = root_.write("C:\\WINDOWS\\MSCOMM", "#!/bin/sh\necho \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    // The program path is mapped to the host, whatever its case, but the argument is passed on as
    // written: the script prints the Windows path unchanged.
    const ProcessResult r =
        runProcess(options(splitCommandLine("c:\\windows\\mscomm C:\\VORSEP\\KALDU2000\\R0.DAT"), true));
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.output, "C:\\VORSEP\\KALDU2000\\R0.DAT\n");
}

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
    using Args = std::vector<std::string>;
    struct Case {
        const char* line;
        Args args;
    } cases[] = {
        {"C:\\WINDOWS\\MSCOMM C:\\x\\R0.DAT 1 115200",
         {"C:\\WINDOWS\\MSCOMM", "C:\\x\\R0.DAT", "1", "115200"}},
        {"\"C:\\Program Files\\x.exe\"  \"a b\"\tc", {"C:\\Program Files\\x.exe", "a b", "c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},     // 3 backslashes + quote: 1 backslash, literal quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},  // 2 backslashes + quote: 1 backslash, quote closes
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p \"\"", {"p", ""}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"   ", {}},
    };
    // Blanks and tabs separate arguments only outside quotes, and quotes may open in the middle of
    // a word. An empty pair of quotes still gives an argument, while a line of blanks gives none.
    // Inside quotes a doubled quote stands for one literal quote.
    for (const Case& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
}  // namespace kaldu::platform
