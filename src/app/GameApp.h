#pragma once
// The game process: sets up the services from the command line, builds the
// main scene and runs it in a window, or headless on a fixed-step clock.
#include <memory>

#include "app/CommandLine.h"

namespace engine {
class Scene;
class RenderDevice;
}  // namespace engine

namespace gemfall::app {

class GameApp {
public:
    // After this many frames in a row that changed nothing on screen, the
    // window's loop runs at IDLE_FRAME_RATE until an event or a change.
    static constexpr int IDLE_AFTER_FRAMES = 30;
    static constexpr int IDLE_FRAME_RATE = 10;

    explicit GameApp(Options options);
    // The process's exit status.
    int Run();

    // Builds the main scene's input and drawing wiring and loads its content.
    static void BuildMainScene(engine::Scene& scene, engine::RenderDevice* device);

private:
    int RunWindow();
    int RunHeadless();
    bool ConfigureServices();
    // The level table from the assets; false, with the file, line and field on standard error, when it is
    // missing or damaged.
    static bool LevelTableLoads();

    Options options_;
};

}  // namespace gemfall::app
