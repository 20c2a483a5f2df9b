#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "stage/MainCam.h"
#include "app/FpsOverlay.h"
#include "app/HeadlessRunner.h"
#include "app/WindowKeeper.h"
#include "app/TimelinePreview.h"
#include "native/desktop/DesktopNative.h"
#include "native/NativeCtrl.h"
#include "platform/app/Screen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/sdl/SdlMixerBackend.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/RedrawFilter.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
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
// The window's icon: the blue gem, as on the menu's colour row.
constexpr const char* kWindowIcon = "Sprites/Bubble/bubble_blue";

void RefitCameras(engine::Scene& scene) {
    std::vector<engine::Ref<MainCam>> cams;
    scene.Root()->GetComponentsInChildren(cams);
    for (auto& c : cams) c->Fit();
}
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
    std::unique_ptr<engine::SdlRenderDevice> device;
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "gemfall: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Without a display, run it headless, e.g.: gemfall --headless --screenshot out.png\n");
        return 1;
    }
    const WindowKeeper keeper(engine::DataDir() / "window.json");
    try {
        device = engine::SdlRenderDevice::OpenWindow(keeper.WindowToOpen(options_));
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "gemfall: cannot open a window (%s).\n"
                     "Without a display, run it headless, e.g.: gemfall --headless --screenshot out.png\n",
                     e.what());
        return 1;
    }
    // Game controllers: each one plugged in now or later arrives as an added event and is opened then.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::log::Debug(std::string("[GameApp] no game controllers: ") + SDL_GetError());
    auto mixer = std::make_shared<engine::SdlMixerBackend>();
    if (mixer->HasDevice()) engine::Audio::SetBackend(mixer);
    NativeCtrl::UseBackend(DesktopNative::ForApp(options_.adverts));

    int status = 0;
    {
        // Frames that would look like the last one are neither drawn nor presented.
        engine::RedrawFilter screen(*device);
        engine::SpriteLibrary::SetDevice(&screen);
        engine::Scene scene(std::make_unique<engine::SteadyClock>());
        // Explicit, so the scene's default on its first frame leaves it.
        if (options_.fps) engine::Screen::SetTargetFrameRate(*options_.fps);
        try {
            BuildMainScene(scene, &screen);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gemfall: %s\n", e.what());
            status = 1;
        }
        using Clock = std::chrono::steady_clock;
        auto next = Clock::now();
        const auto began = next;
        bool running = status == 0;
        if (const auto icon = engine::Resources::ResolvePath(kWindowIcon, {".png"})) device->SetIcon(*icon);
        // Mouse positions come in window points; Input brings them to the output's pixels (HiDPI).
        const auto handle = [&](const SDL_Event& e) {
            if (e.type == SDL_QUIT) running = false;
            if (keeper.HandleKey(e, *device)) return;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const engine::SizeI size = device->OutputSize();
                engine::Screen::SetSize(size.w, size.h);
                RefitCameras(scene);
                screen.Invalidate();
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) screen.Invalidate();
            engine::Input::HandleEvent(e);
            engine::Keys::HandleEvent(e);
        };
        const auto overlay = status == 0 ? FpsOverlay::Create(*scene.Root(), options_.fpsOverlay) : nullptr;
        while (running) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            const auto workStart = Clock::now();
            scene.RunFrame();
            if (overlay) overlay->Record(std::chrono::duration<double>(Clock::now() - workStart).count());
            // A frame cap on top of whatever the driver syncs to. Once the picture
            // has stood still for a while, frames slow to IDLE_FRAME_RATE: timers
            // and tweens run on the time that passed, and any event ends the wait
            // at once, so a tap is answered on the next frame.
            const bool idle = screen.UnchangedStreak() >= IDLE_AFTER_FRAMES;
            const int rate = idle ? std::min(IDLE_FRAME_RATE, engine::Screen::TargetFrameRate())
                                  : engine::Screen::TargetFrameRate();
            next += std::chrono::microseconds(1000000 / std::max(1, rate));
            if (next <= Clock::now()) next = Clock::now();  // behind: no catching up in a burst
            for (auto now = Clock::now(); running && now < next; now = Clock::now()) {
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
                if (SDL_WaitEventTimeout(&e, static_cast<int>(wait)) != 1) continue;
                handle(e);
                if (idle) next = Clock::now();
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        if (seconds > 0) {
            char line[192];
            std::snprintf(line, sizeof line,
                          "[GameApp] %llu frames in %.1f s: %.1f a second (target %d); %llu drawn, %llu unchanged",
                          static_cast<unsigned long long>(scene.Frame()), seconds,
                          static_cast<double>(scene.Frame()) / seconds, engine::Screen::TargetFrameRate(),
                          static_cast<unsigned long long>(screen.Presented()),
                          static_cast<unsigned long long>(screen.Skipped()));
            engine::log::Debug(line);
        }
        scene.Service<engine::WorldRenderer>().SetDevice(nullptr);
    }
    keeper.Save(*device);
    engine::SpriteLibrary::SetDevice(nullptr);
    engine::SpriteLibrary::ClearCache();
    engine::Audio::SetBackend(nullptr);
    NativeCtrl::UseBackend(nullptr);
    return status;
}

}  // namespace gemfall::app
