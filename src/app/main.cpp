/*
 * Turns the command line into options and runs the game with them; a line that cannot be parsed
 * ends with status 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = gemfall::app::ParseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "gemfall: %s\n", parsed.error.c_str());
        return 2;
    }
    return gemfall::app::GameApp(std::move(*parsed.options)).Run();
}
