// kaldu: the shell's command line.
#include <iostream>
#include <string>
#include <vector>

#include "app/Command.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kaldu::app::RunCommandLine(args, std::cout, std::cerr);
}
