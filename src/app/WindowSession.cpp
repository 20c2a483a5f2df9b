/*
 * Sets up and tears down everything a windowed game needs, and runs it frame by frame. Open calls
 * Build, which makes the device, then the redraw filter around it, then the scene that draws
 * through the filter; the destructor takes them down in the reverse order. Step feeds waiting
 * events to Handle and then runs one scene frame. The sprite library, audio, screen and native
 * bridge are shared state outside the session, so the destructor detaches the ones that were given
 * a device or backend.
 */
#include "app/WindowSession.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/GameApp.h"
#include "native/NativeCtrl.h"
#include "native/desktop/DesktopNative.h"
#include "platform/app/Screen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/sdl/SdlMixerBackend.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/RedrawFilter.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldRenderer.h"
#include "platform/storage/DataDir.h"
#include "platform/util/Log.h"
#include "stage/MainCam.h"

namespace gemfall::app {

namespace {
// The window's icon: the blue gem, as on the menu's colour row.
constexpr const char* kWindowIcon = "Sprites/Bubble/bubble_blue";

void RefitCameras(engine::Scene& scene) {
    std::vector<engine::Ref<MainCam>> cams;
    scene.Root()->GetComponentsInChildren(cams);
    for (auto& c : cams) c->Fit();
}

// A variable set to an empty string counts as unset. Any one of the three with a value is enough
// to go on and try the window.
bool NoDisplay() {
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
}
}  // namespace

WindowSession::WindowSession(Key, const Options& options, WindowHost host) : options_(options), host_(host) {}

std::unique_ptr<WindowSession> WindowSession::Open(const Options& options, WindowHost host, int& status) {
    auto session = std::make_unique<WindowSession>(Key{}, options, host);
    // A failed Build destroys the session here, so the destructor has to cope with members that
    // were never made.
    if (!session->Build(status)) return nullptr;
    return session;
}

bool WindowSession::Build(int& status) {
    // Failure is the default, so each early return below reports 1; only the end of Build sets 0.
    status = 1;
    engine::WindowOptions window;
    if (host_ == WindowHost::Desktop) {
        if (NoDisplay()) {
            std::fprintf(stderr,
                         "gemfall: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                         "Without a display, run it headless, e.g.: gemfall --headless --screenshot out.png\n");
            return false;
        }
        // Only the desktop has a keeper. In the browser it stays empty, which turns off the
        // fullscreen keys in Handle and the saving in the destructor.
        keeper_.emplace(engine::DataDir() / "window.json");
        window = keeper_->WindowToOpen(options_);
    } else {
        // The page sizes the canvas: a request unlike its size makes SDL
        // follow the canvas's size on the page from then on.
        window.size = {1, 1};
    }
    try {
        device_ = engine::SdlRenderDevice::OpenWindow(window);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "gemfall: cannot open a window (%s).\n"
                     "Without a display, run it headless, e.g.: gemfall --headless --screenshot out.png\n",
                     e.what());
        return false;
    }
    // Game controllers: each one plugged in now or later arrives as an added event and is opened then.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::log::Debug(std::string("[GameApp] no game controllers: ") + SDL_GetError());
    auto mixer = std::make_shared<engine::SdlMixerBackend>();
    // Without a sound device the mixer is not installed and the game still starts.
    if (mixer->HasDevice()) engine::Audio::SetBackend(mixer);
    NativeCtrl::UseBackend(DesktopNative::ForApp(options_.adverts));

    // Frames that would look like the last one are neither drawn nor presented.
    screen_ = std::make_unique<engine::RedrawFilter>(*device_);
    // The library gets the filter, not the device behind it, and so does the main scene. The
    // filter refers to the device, which therefore has to outlive it.
    engine::SpriteLibrary::SetDevice(screen_.get());
    scene_ = std::make_unique<engine::Scene>(std::make_unique<engine::SteadyClock>());
    // Explicit, so the scene's default on its first frame leaves it.
    if (options_.fps) engine::Screen::SetTargetFrameRate(*options_.fps);
    began_ = std::chrono::steady_clock::now();
    try {
        GameApp::BuildMainScene(*scene_, screen_.get());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gemfall: %s\n", e.what());
        running_ = false;
        return false;
    }
    // A missing icon is no error; the window then keeps the one it has.
    if (const auto icon = engine::Resources::ResolvePath(kWindowIcon, {".png"})) device_->SetIcon(*icon);
    overlay_ = FpsOverlay::Create(*scene_->Root(), options_.fpsOverlay);
    status = 0;
    return true;
}

// Also runs after a Build that stopped early, hence the null checks. The device is not reset in
// the body: as a member it goes after it, so the window is still there to be saved and the sprites
// are dropped before their device.
WindowSession::~WindowSession() {
    if (scene_) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        if (seconds > 0 && screen_) {
            char line[224];
            std::snprintf(line, sizeof line,
                          "[GameApp] %llu frames in %.1f s: %.1f a second (target %d); %llu drawn (%llu of them in "
                          "part), %llu unchanged",
                          static_cast<unsigned long long>(scene_->Frame()), seconds,
                          static_cast<double>(scene_->Frame()) / seconds, engine::Screen::TargetFrameRate(),
                          static_cast<unsigned long long>(screen_->Presented()),
                          static_cast<unsigned long long>(screen_->PresentedInPart()),
                          static_cast<unsigned long long>(screen_->Skipped()));
            engine::log::Debug(line);
        }
        // The renderer lives in the scene and must let go of the filter before either is
        // destroyed.
        scene_->Service<engine::WorldRenderer>().SetDevice(nullptr);
        overlay_ = nullptr;  // its node goes with the scene
        scene_.reset();
    }
    if (keeper_ && device_) keeper_->Save(*device_);
    engine::SpriteLibrary::SetDevice(nullptr);
    engine::SpriteLibrary::ClearCache();
    screen_.reset();
    engine::Audio::SetBackend(nullptr);
    NativeCtrl::UseBackend(nullptr);
}

void WindowSession::Handle(const SDL_Event& e) {
    // No return here: the quit event still goes on to the input handlers, and Step sees the flag
    // afterwards.
    if (e.type == SDL_QUIT) running_ = false;
    // An event used for fullscreen stops here, so the Enter of Alt+Enter does not reach the game
    // as a key press.
    if (keeper_ && keeper_->HandleKey(e, *device_)) return;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Asks the device for its output size in pixels, since the event carries window points.
        // The screen size is set before the cameras refit, so they fit to the new one.
        const engine::SizeI size = device_->OutputSize();
        engine::Screen::SetSize(size.w, size.h);
        RefitCameras(*scene_);
        screen_->Invalidate();
    }
    // The window's content may be lost although the scene is unchanged; without this the filter
    // could skip the redraw.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) screen_->Invalidate();
    // Mouse positions come in window points; Input brings them to the output's pixels (HiDPI).
    engine::Input::HandleEvent(e);
    engine::Keys::HandleEvent(e);
}

bool WindowSession::Step() {
    SDL_Event e;
    while (running_ && SDL_PollEvent(&e)) Handle(e);
    if (!running_) return false;
    // Taken after the events, so the overlay's figure covers the scene's frame alone, not event
    // handling or the wait between frames.
    const auto workStart = std::chrono::steady_clock::now();
    scene_->RunFrame();
    if (overlay_)
        overlay_->Record(std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count());
    return running_;
}

bool WindowSession::Idle() const {
    // Counts unchanged frames in a row, so it needs frames to keep running.
    return screen_->UnchangedStreak() >= GameApp::IDLE_AFTER_FRAMES;
}

}  // namespace gemfall::app
