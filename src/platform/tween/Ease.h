#pragma once
// Easing curves: how a tween's progress maps onto the change of its value.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,  // the Back curves overshoot by the classic 1.70158
    OutBack,
    InOutBack,
    OutBounce,
    InElastic,
    OutElastic,
};

// The ease of a tween that sets none: it settles softly, which reads as
// natural motion for pieces and panels alike.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (clamped): 0 gives exactly 0 and 1 exactly 1;
// Back and Elastic curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
