// "rating.json" in the data directory, read by RatingPolicy's constructor: a
// bad file is a fresh state and a warning. The state read then decides the
// next automatic request, as it would at the end of the next game.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ScratchDir.h"
#include "native/desktop/RatingPolicy.h"
#include "platform/time/WallClock.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gemfall::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file =
        gemfall::fuzz::InputDir().Write(gemfall::RatingPolicy::kFileName, gemfall::fuzz::AsText(data, size));
    const gemfall::RatingPolicy policy(file);
    const gemfall::RatingPolicy::State& state = policy.Current();
    gemfall::fuzz::Require(state.autoRequests >= 0, "the count of automatic requests is not negative");
    (void)gemfall::RatingPolicy::ShouldShow(state, true, engine::WallClock::NowUtcFileTime(),
                                            gemfall::RatingPolicy::Rules{});
    return 0;
}
