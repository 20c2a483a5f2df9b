// "advert-settings.json" in the data directory (AdvertSettings::Load), which
// answers every bad file with the default mode and a warning, never a throw.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/AdvertSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gemfall::fuzz::InputDir().Write(gemfall::AdvertSettings::kFileName, gemfall::fuzz::AsText(data, size));
    const gemfall::AdvertSettings settings = gemfall::AdvertSettings::Load(gemfall::fuzz::InputDir().Path());
    gemfall::fuzz::Require(
        gemfall::AdvertSettings::ParseMode(gemfall::AdvertSettings::ModeName(settings.mode)) == settings.mode,
        "the mode read is one of the named modes");
    return 0;
}
