// The remote configuration text the native side hands over (AwardCountOf).
// Whatever it holds, the game gets a positive number of levels between awards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "play/AwardCount.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int count = gemfall::AwardCountOf(std::string(gemfall::fuzz::AsText(data, size)));
    gemfall::fuzz::Require(count >= 1, "the award count is positive");
    return 0;
}
