// gemfall-replay: board JSON and taps on standard input, one JSON line per tap on standard output.
#include <cstring>
#include <iostream>

#include "tools/Replay.h"
#include "platform/util/Log.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "usage: gemfall-replay < replay.json\n"
                         "Reads {\"xCount\", \"yCount\", \"threshold\", \"board\" (rows bottom first, colours 0-4 or\n"
                         "-1), \"taps\" ([x, y] pairs), \"seed\" (optional)} and writes one JSON line per tap, plus a\n"
                         "\"reward\" line when a tap ends the level. Bad input: one line on stderr, exit status 2.\n";
            return 0;
        }
        std::cerr << "gemfall-replay: unknown argument '" << argv[i] << "' (try --help)\n";
        return 2;
    }
    // Standard output carries the results alone; the game's debug lines would mix in.
    engine::log::SetSink([](engine::log::Level level, std::string_view text) {
        if (level >= engine::log::Level::Warning) std::cerr << text << '\n';
    });
    return gemfall::tools::RunReplayTool(std::cin, std::cout, std::cerr);
}
