// Writes the sample host files into the folder given (samples/host when
// run by `make samples`).
#include "samples/Campioni.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kaldu_samples FOLDER\n";
        return 2;
    }
    try {
        kaldu::samples::ScriviCampioni(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "kaldu_samples: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
