// "advert-settings.json" in the data directory (AdvertSettings::Load), which
// answers every bad file with the default mode and a warning, never a throw.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/AdvertSettings.h"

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
    g_dir->Write(gemfall::AdvertSettings::kFileName, gemfall::fuzz::AsText(data, size));
    const gemfall::AdvertSettings settings = gemfall::AdvertSettings::Load(g_dir->Path());
    gemfall::fuzz::Require(
        gemfall::AdvertSettings::ParseMode(gemfall::AdvertSettings::ModeName(settings.mode)) == settings.mode,
        "the mode read is one of the named modes");
    return 0;
}
