// A fixture for the command line on a temporary data root, with the sample
// host files written beside it: `run` calls the command line on that root
// and keeps what it printed in `out` and `err`.
#pragma once

#include "app/Command.h"
#include "samples/Campioni.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kaldu::test {

class RadiceCampioniTest : public TempRootTest {
protected:
    void SetUp() override {
        sorgente_ = root_.path().parent_path() / (root_.path().filename().string() + "-host");
        samples::ScriviCampioni(sorgente_);
    }
    void TearDown() override { std::filesystem::remove_all(sorgente_); }

    int run(std::vector<std::string> args, std::vector<std::string> globali = {}) {
        out.str("");
        err.str("");
        globali.insert(globali.begin(), {"--root", root_.path().string()});
        args.insert(args.begin(), globali.begin(), globali.end());
        return app::RunCommandLine(args, out, err);
    }

    std::filesystem::path sorgente_;
    std::ostringstream out, err;
};

}  // namespace kaldu::test
