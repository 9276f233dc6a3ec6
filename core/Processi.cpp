// External programs started from a command line, without a shell.
#include "core/Processi.h"

#include "core/OnError.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"

namespace kaldu::core {

namespace {

// Runs a command line; a line that names no program gives a run not started.
platform::ProcessResult esegui(const std::string& cmdline, int64_t timeoutMs, bool cattura) {
    platform::ProcessOptions opzioni;
    opzioni.argv = platform::splitCommandLine(cmdline);
    opzioni.timeoutMs = timeoutMs < 0 ? -1 : timeoutMs;
    opzioni.captureOutput = cattura;
    if (opzioni.argv.empty())
        return {};
    return platform::runProcess(opzioni);
}

}  // namespace

void EseguiEAttendi(const std::string& cmdline) {
    SkipOnError err;  // a program that cannot be started just returns
    err.step([&] { esegui(cmdline, -1, false); });
}

std::string CTerminalino::Scarico(const std::string& szProgram) {
    std::string risultato;
    SkipOnError err;
    err.step([&] {
        const platform::ProcessResult esito = esegui(szProgram, TimeOut, true);
        if (!esito.started)
            return;
        const char* stato = esito.waitFailed ? kErrore : esito.timedOut ? kTimeout : kOk;
        risultato = stato + esito.output;
    });
    return risultato;
}

std::string CTerminalino::Carico(const std::string& szProgram) {
    return Scarico(szProgram);
}

}  // namespace kaldu::core
