// Timeline files (engine::TimelineAsset::FromText), with the game's own track
// types registered: their clips are read by the helpers in anim/ClipJson,
// which take parsed JSON and are reached only through here.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/timeline/TimelineAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    gemfall::fuzz::UseShippedAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        // A source without a stem takes the timeline's own "name", whatever it is.
        (void)engine::TimelineAsset::FromText(gemfall::fuzz::AsText(data, size), "");
    } catch (const engine::TimelineError&) {
    }
    return 0;
}
