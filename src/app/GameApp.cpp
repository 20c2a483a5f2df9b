#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/HeadlessRunner.h"
#include "app/TimelinePreview.h"
#include "app/WindowSession.h"
#ifdef __EMSCRIPTEN__
#include "app/web/BrowserLoop.h"
#endif
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/WorldRenderer.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/util/Log.h"
#include "services/JsonUtil.h"
#include "services/Language.h"

namespace gemfall::app {

namespace {
constexpr const char* kMainScene = "Scenes/Main";
}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}

bool GameApp::ConfigureServices() {
    if (options_.log) engine::log::SetDebugToStderr(true);
    engine::log::ConfigureFromEnvironment();
    try {
        if (!options_.assets.empty()) engine::Resources::SetRoot(options_.assets);
        if (!std::filesystem::is_directory(engine::Resources::Root())) {
            std::fprintf(stderr, "gemfall: the assets folder %s does not exist (see --assets)\n",
                         engine::Resources::Root().string().c_str());
            return false;
        }
        if (!options_.dataDir.empty()) engine::SetDataDir(options_.dataDir);
        // A file where the folder should be: nothing could be saved, and every store would warn apart.
        const std::filesystem::path data = engine::DataDir();
        std::error_code error;
        if (std::filesystem::exists(data, error) && !std::filesystem::is_directory(data, error)) {
            std::fprintf(stderr, "gemfall: the data directory %s is a file, not a folder; the game would save nothing "
                                 "there (move the file or choose another with --data-dir)\n",
                         data.string().c_str());
            return false;
        }
        engine::log::Debug("[GameApp] assets " + engine::Resources::Root().string() + ", record in " +
                           engine::DataDir().string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gemfall: %s\n", e.what());
        return false;
    }
    return true;
}

void GameApp::BuildMainScene(engine::Scene& scene, engine::RenderDevice* device) {
    engine::Input::AttachTo(scene);
    engine::Keys::AttachTo(scene);
    // The interface sees each touch first; the board asks it whether a touch is its own.
    scene.AddHook(engine::FramePhase::Early, [&scene] {
        if (engine::Input::TouchCount() == 0) return;
        const engine::Touch t = engine::Input::GetTouch(0);
        scene.Service<engine::UiEventSystem>().Feed(t.phase, t.position);
    });
    scene.Service<engine::WorldRenderer>().SetDevice(device);
    scene.Service<engine::CanvasRenderer>();
    engine::LoadSceneInto(scene.Root(), kMainScene);
}

int GameApp::Run() {
    if (options_.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options_.version) {
        std::printf("gemfall %s\n", GEMFALL_VERSION);
        return 0;
    }
    if (const auto language = Language::FromCode(options_.lang)) Language::UseLanguage(*language);
    if (!ConfigureServices()) return 2;
    if (options_.previewTimeline.empty() && !LevelTableLoads()) return 1;
    return options_.headless ? RunHeadless() : RunWindow();
}

bool GameApp::LevelTableLoads() {
    // Every level's target comes from the table: without it each level would pass at once, so a damaged table
    // stops the game before the player's record is touched. (Tutorial boards are not needed to play: a damaged
    // one is reported by the scene, and the tutorial is left out.)
    try {
        JsonUtil::Instance().Load(DATA::GAME_LEVEL);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "gemfall: %s\n"
                     "gemfall: the level table is damaged; reinstall the game or mend the file\n",
                     e.what());
        return false;
    }
    return true;
}

int GameApp::RunHeadless() {
    try {
        if (!options_.previewTimeline.empty()) return TimelinePreview(options_).Run();
        HeadlessRunner runner(options_);
        return runner.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gemfall: %s\n", e.what());
        return 1;
    }
}

int GameApp::RunWindow() {
    int status = 0;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from then on; this returns at once.
    auto session = WindowSession::Open(options_, WindowHost::Browser, status);
    if (session) RunInBrowser(std::move(session));
    return status;
#else
    auto session = WindowSession::Open(options_, WindowHost::Desktop, status);
    if (!session) return status;
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (session->Step()) {
        // A frame cap on top of whatever the driver syncs to. Once the picture
        // has stood still for a while, frames slow to IDLE_FRAME_RATE: timers
        // and tweens run on the time that passed, and any event ends the wait
        // at once, so a tap is answered on the next frame.
        const bool idle = session->Idle();
        const int rate = idle ? std::min(IDLE_FRAME_RATE, engine::Screen::TargetFrameRate())
                              : engine::Screen::TargetFrameRate();
        next += std::chrono::microseconds(1000000 / std::max(1, rate));
        if (next <= Clock::now()) next = Clock::now();  // behind: no catching up in a burst
        for (auto now = Clock::now(); session->Running() && now < next; now = Clock::now()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 1) continue;
            session->Handle(e);
            if (idle) next = Clock::now();
        }
    }
    return status;
#endif
}

}  // namespace gemfall::app
