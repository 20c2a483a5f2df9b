// Prefab and scene files (engine::Prefab::FromText), with every component and
// field type of the game registered and the shipped assets behind the paths
// a prefab names.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/content/PrefabLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    gemfall::fuzz::UseShippedAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)engine::Prefab::FromText(gemfall::fuzz::AsText(data, size), "fuzz-input.json");
    } catch (const engine::PrefabError&) {
    }
    return 0;
}
