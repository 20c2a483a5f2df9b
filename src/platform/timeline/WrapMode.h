#pragma once
#include <cstdint>

namespace engine {

// What a director does when its run reaches the timeline's duration.
enum class WrapMode : std::uint8_t {
    None,  // apply the final state, then stop the run
    Hold,  // stay at the duration; the run stays valid
    Loop,  // start over at 0 within the same run
};

}  // namespace engine
