// External programs: the status word and the capture of CTerminalino, the
// time-out that ends the program before its output is read, and the wait
// of EseguiEAttendi. Programs are started from an argv, never through a
// shell; the tests use sh only as a program of their own.
#include "core/Processi.h"
#include "tests/support/TempRoot.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace kaldu::core {
namespace {

namespace fs = std::filesystem;

// Processes of a process group that are still running (not zombies), from /proc.
int viviNelGruppo(int gruppo) {
    int vivi = 0;
    for (const auto& voce : fs::directory_iterator("/proc")) {
        std::ifstream in(voce.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat))
            continue;
        const auto fine = stat.rfind(')');
        if (fine == std::string::npos)
            continue;
        std::istringstream campi(stat.substr(fine + 1));
        char stato = 0;
        int genitore = 0, pgrp = 0;
        if (campi >> stato >> genitore >> pgrp && pgrp == gruppo && stato != 'Z')
            ++vivi;
    }
    return vivi;
}

class ProcessiTest : public test::TempRootTest {
protected:
    // Captures go to a folder of the test's own, so it can see they are deleted.
    void SetUp() override {
        cattura_ = root_.path() / "tmp";
        fs::create_directories(cattura_);
        const char* prima = std::getenv("TMPDIR");
        if (prima)
            tmpdirPrima_ = prima;
        ::setenv("TMPDIR", cattura_.c_str(), 1);
    }
    void TearDown() override {
        if (tmpdirPrima_)
            ::setenv("TMPDIR", tmpdirPrima_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    bool catturaVuota() const { return fs::is_empty(cattura_); }

    fs::path cattura_;
    std::optional<std::string> tmpdirPrima_;
};

TEST_F(ProcessiTest, ScaricoGivesOkAndTheWholeOutput) {
    CTerminalino t;
    EXPECT_EQ(t.TimeOut, -1);
    EXPECT_EQ(t.Scarico(R"(printf "prima riga\nseconda riga\n")"), "OKprima riga\nseconda riga\n");
    EXPECT_EQ(t.Carico(R"(printf "%s|" "a b" c)"), "OKa b|c|");
    EXPECT_EQ(t.Scarico("sh -c \"exit 3\""), "OK");  // the exit status is not the program's verdict
    EXPECT_TRUE(catturaVuota());
}

TEST_F(ProcessiTest, TimeOutEndsTheProgramBeforeReadingItsOutput) {
    const fs::path pidFile = root_.path() / "pid";
    CTerminalino t;
    t.TimeOut = 10000;  // long enough for a heavily loaded machine to start the shell; the sleep outlasts it
    const std::string risultato =
        t.Scarico("sh -c \"echo $$ > '" + pidFile.string() + "'; echo partito; sleep 60; echo mai\"");
    EXPECT_EQ(risultato, "TIMEOUTpartito\n");

    std::ifstream in(pidFile);
    int pid = 0;
    ASSERT_TRUE(in >> pid);
    // The program is reaped, and nothing it started is left running (the
    // sleep it started may still wait, dead, for init to reap it).
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // SIGKILL is delivered asynchronously: a killed member of the group may
    // still be on its way out for a moment on a loaded machine.
    int vivi = viviNelGruppo(pid);
    for (int i = 0; i < 200 && vivi != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        vivi = viviNelGruppo(pid);
    }
    EXPECT_EQ(vivi, 0);
    EXPECT_TRUE(catturaVuota());
}

TEST_F(ProcessiTest, AFailingWaitGivesTheErrorWordAndTheCapture) {
    // With SIGCHLD ignored the system reaps the child itself, so the wait
    // fails with ECHILD: the run must not pass for a normal end.
    struct sigaction ignora {
    }, prima{};
    ignora.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignora, &prima);
    CTerminalino t;
    const std::string senzaLimite = t.Scarico(R"(printf "fatto")");
    t.TimeOut = 5000;
    const std::string conLimite = t.Scarico(R"(printf "fatto")");
    ::sigaction(SIGCHLD, &prima, nullptr);
    EXPECT_EQ(senzaLimite, "#### ERROR ####fatto");
    EXPECT_EQ(conLimite, "#### ERROR ####fatto");
    EXPECT_TRUE(catturaVuota());
}

TEST_F(ProcessiTest, AProgramThatCannotStartGivesAnEmptyResult) {
    CTerminalino t;
    EXPECT_EQ(t.Scarico("programma-che-non-esiste --x"), "");
    EXPECT_EQ(t.Scarico("C:\\WINDOWS\\MSCOMM R0.DAT"), "");
    EXPECT_EQ(t.Scarico(""), "");
    EXPECT_TRUE(catturaVuota());
}

TEST_F(ProcessiTest, EseguiEAttendiReturnsWhenTheProgramHasEnded) {
    const fs::path segno = root_.path() / "fatto";
    EseguiEAttendi("sh -c \"sleep 0.2; echo fatto > '" + segno.string() + "'\"");
    EXPECT_TRUE(fs::exists(segno));
    EXPECT_NO_THROW(EseguiEAttendi("programma-che-non-esiste"));
    EXPECT_NO_THROW(EseguiEAttendi(""));
}

TEST_F(ProcessiTest, NoShellInterpretsTheCommandLine) {
    const fs::path segno = root_.path() / "iniettato";
    CTerminalino t;
    EXPECT_EQ(t.Scarico("echo uno; touch " + segno.string()), "OKuno; touch " + segno.string() + "\n");
    EXPECT_FALSE(fs::exists(segno));
}

}  // namespace
}  // namespace kaldu::core
