#pragma once
// The output's size in pixels and the app's display settings. The window (or
// the headless runner) sets the size; game code reads it. Orientation and
// auto-rotation are recorded for the platforms that rotate; the desktop has
// nothing to rotate.
namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    // 540 x 960 until someone sets it. Non-positive sizes are ignored.
    static int Width() noexcept;
    static int Height() noexcept;
    static void SetSize(int width, int height) noexcept;
    // Width / height.
    static float Aspect() noexcept;

    static ScreenOrientation Orientation() noexcept;
    static void SetOrientation(ScreenOrientation o) noexcept;
    // Which orientations AutoRotation may turn to.
    static bool AutorotateTo(ScreenOrientation o) noexcept;
    static void SetAutorotateTo(ScreenOrientation o, bool allowed) noexcept;

    // Off: only the first touch is reported.
    static bool MultiTouchEnabled() noexcept;
    static void SetMultiTouchEnabled(bool on) noexcept;

    // Frames per second the frame loop aims at; 0 or less: as fast as it can.
    static int TargetFrameRate() noexcept;
    // An explicit rate (the command line, a setting): it stays until the next explicit one.
    static void SetTargetFrameRate(int fps) noexcept;
    // A scene's own default: taken only while no explicit rate has been set.
    static void SetDefaultTargetFrameRate(int fps) noexcept;

    // Back to the defaults (tests).
    static void Reset() noexcept;
};

}  // namespace engine
