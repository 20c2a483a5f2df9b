#pragma once
// Runs the real scene with no window: a manual clock stepped by a fixed
// delta, the null audio backend, an offscreen software device when pictures
// are asked for, and a script of commands (see Script.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameServices.h"
#include "app/SceneProbe.h"
#include "app/Script.h"
#include "common/Types.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/util/Json.h"

namespace engine {
class Scene;
class ManualClock;
class SdlRenderDevice;
class Button;
}  // namespace engine

namespace gemfall::app {

class HeadlessRunner {
public:
    explicit HeadlessRunner(const Options& options);
    ~HeadlessRunner();

    // Runs the script (or --frames frames) and returns the exit status; errors
    // are reported on standard error with the script line.
    int Run();

    // Runs one command as a script line would; failures throw ScriptError.
    void Execute(const ScriptCommand& command);

    // The state a `dump` writes (SceneProbe::DumpState).
    engine::Json DumpState() const;

    // Window pixel of the centre of slot (x, y) through the main camera.
    // Throws ScriptError without a board or outside it.
    engine::Vec2 SlotScreenPoint(int x, int y) const;
    // A board exists and each piece under its root rests in its slot (normal or hinting).
    bool BoardIsIdle() const;
    // The first slot of the largest valid group; a script error when none is left.
    gemfall::SlotCoord HintedSlot() const;
    // The first slot of the largest (or smallest) valid group; none when no group is left.
    std::optional<gemfall::SlotCoord> GroupSlot(const char* command, bool smallest) const;
    // Taps groups until none is left; returns once the last turn has handed over to the flow.
    void PlayLevel(bool smallest, bool keys);
    // Walks the keyboard cursor to `target` with the arrows and presses Enter there.
    void KeyTo(SlotCoord target);
    // Taps what the tutorial's hand shows until the tutorial has ended.
    void FollowGuide();

private:
    // Active, interactable buttons with an area on screen, in scene order.
    std::vector<SceneProbe::VisibleButton> VisibleButtons() const;
    // Runs `frames` frames, timing each, and prints their mean, median and worst.
    void Measure(const std::string& label, int frames);
    void Tap(engine::Vec2 screenPx);
    void TapButton(const std::string& handler);
    void WaitIdle(double maxSeconds);
    void Screenshot(const std::string& path);

    // First, so it is torn down last: every service is back to its default after the run.
    GameServices services_;
    Options options_;
    std::vector<ScriptLine> script_;
    std::unique_ptr<engine::SdlRenderDevice> device_;
    std::unique_ptr<engine::Scene> scene_;
    bool quit_ = false;
    bool clockSet_ = false;  // a script set the wall clock
};

}  // namespace gemfall::app
