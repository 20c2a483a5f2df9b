// "native.json" in the data directory (NativeSettings::Load): a bad file gives
// the default leaderboard id with a warning, never a throw or an empty id.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/NativeSettings.h"

namespace {
const gemfall::fuzz::ScratchDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    static const gemfall::fuzz::ScratchDir dir;
    g_dir = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_dir->Write(gemfall::NativeSettings::kFileName, gemfall::fuzz::AsText(data, size));
    const gemfall::NativeSettings settings = gemfall::NativeSettings::Load(g_dir->Path());
    gemfall::fuzz::Require(!settings.leaderboardId.empty(), "the leaderboard id is not empty");
    return 0;
}
