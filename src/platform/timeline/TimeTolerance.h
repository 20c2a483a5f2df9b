#pragma once
// Frame steps are floats summed over many frames: times within this of a
// boundary count as having reached it.
namespace engine::timeline {

inline constexpr double kTimeEpsilon = 1e-6;

// Inside [start, end), with the tolerance applied to both ends.
inline bool InSpan(double time, double start, double end) {
    return time >= start - kTimeEpsilon && time < end - kTimeEpsilon;
}

inline bool Reached(double time, double mark) { return time >= mark - kTimeEpsilon; }

}  // namespace engine::timeline
