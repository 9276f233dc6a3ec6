// The progress of a long load on the command line: the loader, its file and
// the records read so far on one line of stderr, redrawn in place. The commands use it
// only when stderr is a terminal, so logs and pipes get nothing extra.
#pragma once

#include "hostfiles/Layouts.h"
#include "hostfiles/Loader.h"

#include <ostream>
#include <string>

namespace kaldu::app {

class TerminalProgress : public hostfiles::Progress {
public:
    explicit TerminalProgress(std::ostream& err) : err_(err) {}
    void start(std::string_view file, std::int32_t records) override {
        const auto* loader = hostfiles::findLoader(file);
        file_ = loader ? std::string(loader->name) + " " + std::string(file) : std::string(file);
        records_ = records;
    }
    void update(std::int32_t position) override {
        err_ << "\r" << file_ << ": " << position << " / " << records_ << std::flush;
    }
    void end() override { err_ << "\n"; }

    // This progress when stderr is a terminal, else none.
    hostfiles::Progress* ifTerminal();

private:
    std::ostream& err_;
    std::string file_;
    std::int32_t records_ = 0;
};

}  // namespace kaldu::app
