// kaldu: the shell's command line.
#include "app/Command.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kaldu::app::RunCommandLine(args, std::cout, std::cerr);
}
