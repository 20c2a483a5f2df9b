#pragma once
// Runs the real scene with no window: a manual clock stepped by a fixed
// delta, the null audio backend, an offscreen software device when pictures
// are asked for, and a script of commands (see Script.h).
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "platform/core/Math.h"
#include "platform/util/Json.h"

namespace engine {
class Scene;
class ManualClock;
class RenderDevice;
}  // namespace engine

namespace gemfall::app {

class HeadlessRunner {
public:
    explicit HeadlessRunner(const Options& options);
    ~HeadlessRunner();

    // Runs the script (or --frames frames) and returns the exit status; errors
    // are reported on standard error with the script line.
    int Run();

    // The state a `dump` writes.
    engine::Json DumpState() const;

private:
    void Execute(const ScriptLine& line);
    void Tap(engine::Vec2 screenPx);
    void TapButton(const std::string& handler);
    void Screenshot(const std::string& path);

    Options options_;
    std::vector<ScriptLine> script_;
    std::unique_ptr<engine::RenderDevice> device_;
    std::unique_ptr<engine::Scene> scene_;
    bool quit_ = false;
};

}  // namespace gemfall::app
