/*
 * Maps linear progress to eased progress with stateless formulas. Evaluate answers the endpoints
 * first, then selects a curve. Sine, quad, cubic, quart, circ and back are each written once as an
 * in curve: the out form is 1 - in(1 - t), and InOut builds the in-out form from two halves.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// InOut halves the curve, and with it the dip below 0. The larger constant dips to about -0.2, so
// the halved curve reaches about -0.1, as kBack does by itself.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 2 * kPi / 3;

// Four parabolas that meet at 1: at t = 2 / d the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1.
// The later ones bottom out at 0.75, 0.9375 and 0.984375, so the bounces shrink.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The in-out curves run the in curve over the first half and its mirror over the second.
template <class In>
float InOut(float t, In in) {
    // With quad, 0.75 gives 1 - quad(0.5) / 2 = 0.875. The halves join at 0.5 because in(1) is 1.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}
}  // namespace

// A NaN fails t > 0 and so returns 0. Past both tests t lies strictly between 0 and 1, which keeps
// circ's square root real.
float Evaluate(Ease ease, float t) {
    // Exact endpoints, whatever the rounding of the curve's formula.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    const auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    const auto quad = [](float x) { return x * x; };
    const auto cubic = [](float x) { return x * x * x; };
    const auto quart = [](float x) { return x * x * x * x; };
    const auto circ = [](float x) { return 1 - std::sqrt(1 - x * x); };
    const auto back = [](float x, float c) { return x * x * ((c + 1) * x - c); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return sine(t);
        case Ease::OutSine:
            return 1 - sine(1 - t);
        case Ease::InOutSine:
            return InOut(t, sine);
        case Ease::InQuad:
            return quad(t);
        case Ease::OutQuad:
            return 1 - quad(1 - t);
        case Ease::InOutQuad:
            return InOut(t, quad);
        case Ease::InCubic:
            return cubic(t);
        case Ease::OutCubic:
            return 1 - cubic(1 - t);
        case Ease::InOutCubic:
            return InOut(t, cubic);
        case Ease::InQuart:
            return quart(t);
        case Ease::OutQuart:
            return 1 - quart(1 - t);
        case Ease::InOutQuart:
            return InOut(t, quart);
        case Ease::InCirc:
            return circ(t);
        case Ease::OutCirc:
            return 1 - circ(1 - t);
        case Ease::InOutCirc:
            return InOut(t, circ);
        case Ease::InBack:
            return back(t, kBack);
        case Ease::OutBack:
            return 1 - back(1 - t, kBack);
        case Ease::InOutBack:
            return InOut(t, [&](float x) { return back(x, kBackInOut); });
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InElastic:
            // At t = 0 this formula would give about -0.0005, so the exact 0 depends on the early
            // return.
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElasticPeriod) + 1;
    }
    // Reached only with a value outside the enumerators, which then acts as Linear.
    return t;
}

}  // namespace engine
