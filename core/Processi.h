// Running external programs from a Windows command line: EseguiEAttendi
// (start and wait for the end, used by the terminal transfers) and
// CTerminalino (start, wait at most TimeOut, and give back a status word
// with everything the program wrote on its standard output).
//
// No shell is involved: the command line is split into arguments as the
// Microsoft C run-time splits it, and the program (the first argument) is
// found as an absolute path: a Windows path with a drive on the data root,
// a bare name on PATH. Nothing in the line is expanded or interpreted.
#pragma once

#include <cstdint>
#include <string>

namespace kaldu::core {

// Starts the command line and returns when the program has ended; returns
// at once when it cannot be started. Nothing is reported.
void EseguiEAttendi(const std::string& cmdline);

class CTerminalino {
public:
    // The longest wait for the program in milliseconds; -1 (or any negative
    // value) waits without limit.
    int32_t TimeOut = -1;

    // Run `szProgram` and give "OK" (it ended) or "TIMEOUT" (it was still
    // running at the limit) followed directly by its captured standard
    // output; an empty text when the program cannot be started. A program
    // still running at the time-out is ended, and waited for, before its
    // output is read, so the output is complete up to that point. Each run
    // captures into a private temporary file of its own, deleted before the
    // call returns. A wait that fails (not merely interrupted) gives
    // "#### ERROR ####" followed by what was captured.
    std::string Scarico(const std::string& szProgram);
    // The same as Scarico.
    std::string Carico(const std::string& szProgram);

    static constexpr const char* kOk = "OK";
    static constexpr const char* kTimeout = "TIMEOUT";
    static constexpr const char* kErrore = "#### ERROR ####";
};

}  // namespace kaldu::core
