#pragma once
// Frame clocks: the monotonic clock of the real game, and a manual clock that
// advances by a fixed step at every frame, for tests and headless runs.
#include <chrono>

namespace engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Seconds since an arbitrary origin; never decreases.
    virtual double Now() = 0;
    // Called by the scene at the start of every frame.
    virtual void OnFrameStart() {}
    // Longest frame delta the scene accepts; longer gaps (a debugger stop, a
    // suspended app) are clamped so motion does not jump.
    virtual double MaxDelta() const { return 1.0 / 3.0; }
};

class SteadyClock final : public FrameClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public FrameClock {
public:
    explicit ManualClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() override { return now_; }
    void OnFrameStart() override { now_ += step_; }
    double MaxDelta() const override { return 1e9; }

    double Step() const noexcept { return step_; }
    void SetStep(double step) noexcept { step_ = step; }
    // Moves time on between frames (the next frame sees the extra time).
    void Advance(double seconds) noexcept { now_ += seconds; }

private:
    double step_;
    double now_ = 0;
};

}  // namespace engine
