// "native.json" in the data directory (NativeSettings::Load): a bad file gives
// the default leaderboard id with a warning, never a throw or an empty id.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/NativeSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gemfall::fuzz::InputDir().Write(gemfall::NativeSettings::kFileName, gemfall::fuzz::AsText(data, size));
    const gemfall::NativeSettings settings = gemfall::NativeSettings::Load(gemfall::fuzz::InputDir().Path());
    gemfall::fuzz::Require(!settings.leaderboardId.empty(), "the leaderboard id is not empty");
    return 0;
}
