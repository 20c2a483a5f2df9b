// The input of the gemfall-replay tool (gemfall::tools::Replay): a board and
// taps, checked before any output and then played on a headless scene.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "tools/Replay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    gemfall::fuzz::UseShippedAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(gemfall::fuzz::AsText(data, size))};
    std::ostringstream out;
    try {
        gemfall::tools::Replay(in, out);
    } catch (const gemfall::tools::ReplayInputError&) {
        gemfall::fuzz::Require(out.str().empty(), "bad input is refused before any output");
    }
    return 0;
}
