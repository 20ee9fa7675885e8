// ORMEDA: geomagnetic field maps over Europe for one date from 0 to 1900 AD.
#include "command_line.hpp"
#include "console.hpp"
#include "program_stop.hpp"
#include "run.hpp"
#include "stdio_input.hpp"

#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    return ormeda::runProgram(
        [&] {
            const std::vector<std::string_view> args(argv + 1, argv + argc);
            if (const auto status = ormeda::answerCommandLine(args, std::cout, std::cerr)) {
                return *status;
            }
            // Standard input through C stdio, so that a failed read reports the system's
            // reason.
            ormeda::StdioInput input(stdin);
            std::istream in(&input);
            return ormeda::runOrmeda(in, ormeda::Console::current(), std::cerr);
        },
        std::cerr);
}
