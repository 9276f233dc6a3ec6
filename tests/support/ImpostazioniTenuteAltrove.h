// Another process writing the settings file, as a station's commands end
// and save it: a forked child takes the settings file's lock (in turn, as
// every writer does) a number of times in a row, keeping it for a time
// each, and writes into a counter file beside the settings file, while it
// holds the lock, how many times it has had it. A test that gets the lock
// reads the counter to see how many holds of the other writer went before.
#pragma once

#include "core/FileINI.h"
#include "tests/storage/ChildProcesses.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kaldu::test {

class ImpostazioniTenuteAltrove {
public:
    // Returns once the child holds the lock for the first time.
    ImpostazioniTenuteAltrove(const std::filesystem::path& file, int prese, std::chrono::milliseconds tenuta)
        : contatore_(file.parent_path() / "prese") {
        figlio_ = startChild([file, prese, tenuta, contatore = contatore_](int out, int) {
            for (int presa = 1; presa <= prese; ++presa) {
                const auto blocco = core::BloccoImpostazioni(file);
                std::ofstream(contatore, std::ios::trunc) << presa;
                if (presa == 1)
                    report(out, "held");
                std::this_thread::sleep_for(tenuta);
            }
            return 0;
        });
        nextLine(figlio_);
    }
    ~ImpostazioniTenuteAltrove() {
        if (figlio_.pid > 0)
            fine();
    }
    ImpostazioniTenuteAltrove(const ImpostazioniTenuteAltrove&) = delete;
    ImpostazioniTenuteAltrove& operator=(const ImpostazioniTenuteAltrove&) = delete;

    // How many times the child has had the lock so far.
    int prese() const {
        int n = 0;
        std::ifstream(contatore_) >> n;
        return n;
    }
    // Waits for the child's end; its exit status.
    int fine() {
        std::vector<std::string> righe;
        const int esito = finishChild(figlio_, righe);
        figlio_.pid = -1;
        return esito;
    }

private:
    std::filesystem::path contatore_;
    Child figlio_;
};

}  // namespace kaldu::test
