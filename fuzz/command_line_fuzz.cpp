// The game's command line (gemfall::app::ParseCommandLine), one argument per
// NUL-separated piece of the input: parsed options or a message, never a throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = gemfall::fuzz::AsText(data, size);
    std::vector<std::string> args;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find('\0', pos), text.size());
        args.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    const auto result = gemfall::app::ParseCommandLine(args);
    gemfall::fuzz::Require(result.options.has_value() != !result.error.empty(),
                           "the command line gives options or an error, not both");
    return 0;
}
