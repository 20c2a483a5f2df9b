#pragma once
// The frame's time, read anywhere on the main thread. Game time runs under the
// global time scale; real time does not. Set by the running scene each frame.
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
    double delta = 0, unscaledDelta = 0, gameTime = 0, realTime = 0;
    float timeScale = 1;
    std::uint64_t frame = 0;
};
}  // namespace detail

class Time {
public:
    static float DeltaTime() noexcept { return static_cast<float>(s_.delta); }
    static float UnscaledDeltaTime() noexcept { return static_cast<float>(s_.unscaledDelta); }
    // Game seconds since the scene started.
    static double GameTime() noexcept { return s_.gameTime; }
    // Real seconds since the scene started.
    static double RealTime() noexcept { return s_.realTime; }
    static float TimeScale() noexcept { return s_.timeScale; }
    // Negative scales are taken as 0.
    static void SetTimeScale(float scale) noexcept { s_.timeScale = scale < 0 ? 0 : scale; }
    static std::uint64_t FrameCount() noexcept { return s_.frame; }

private:
    friend class Scene;
    using State = detail::TimeState;
    static inline State s_{};
};

}  // namespace engine
