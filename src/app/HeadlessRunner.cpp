/*
 * Plays the real game scene without a window, either for a number of frames or through a parsed
 * script, and answers with an exit status. The constructor puts the screen size, sound, native
 * backend and any picture device in place before it builds the scene, and the destructor takes the
 * scene down first. Run hands each script line to Execute, which injects input and steps the
 * scene's manual clock; what a command needs to know about the board or the buttons is asked of a
 * SceneProbe. Pictures and timings share one offscreen device, attached to the world renderer just
 * while they draw.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/GameApp.h"
#include "app/SceneProbe.h"
#include "board/Game.h"
#include "native/desktop/DesktopNative.h"
#include "native/NativeCtrl.h"
#include "platform/app/Screen.h"
#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/RedrawFilter.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldRenderer.h"
#include "platform/storage/DataDir.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/time/WallClock.h"
#include "play/GameGuide.h"
#include "ui/BoardCursor.h"

namespace gemfall::app {

namespace {

// Used when there is no script and the frame option is negative; 0 is a real request and runs no
// frame.
constexpr int kDefaultFrames = 120;

std::string ReadFile(const std::string& path) {
    // A directory opens as a stream that reads nothing: it would run as an empty script.
    std::error_code ec;
    // The overload with an error code gives false for a missing path instead of throwing its own
    // exception, so the caller sees a ScriptError here too.
    if (!std::filesystem::is_regular_file(path, ec)) throw ScriptError("the script " + path + " is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("cannot read the script " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks through the whole script ahead of time, because the device has to exist before the scene
// is built. A picture command placed after a `quit` still counts.
bool WantsPictures(const Options& o, const std::vector<ScriptLine>& script) {
    if (!o.screenshot.empty()) return true;
    for (const auto& l : script)
        if (std::holds_alternative<Screenshot>(l.command) || std::holds_alternative<Measure>(l.command)) return true;
    return false;
}

}  // namespace

HeadlessRunner::HeadlessRunner(const Options& options) : options_(options) {
    if (!options_.dataDir.empty()) engine::SetDataDir(options_.dataDir);
    // The script is parsed in full before the scene exists, so a typing mistake on its last line
    // stops the run before any command has played.
    if (!options_.script.empty()) script_ = ParseScript(ReadFile(options_.script), options_.script);
    // The offscreen device below gets the same size, so a pixel a script taps is the same pixel in
    // a screenshot.
    engine::Screen::SetSize(options_.windowWidth, options_.windowHeight);
    engine::Audio::SetBackend(std::make_shared<engine::NullAudioBackend>());
    NativeCtrl::UseBackend(DesktopNative::ForApp(options_.adverts));
    // Pictures cost a software render per shot only; without them nothing is drawn.
    if (WantsPictures(options_, script_)) {
        device_ = engine::SdlRenderDevice::Offscreen({options_.windowWidth, options_.windowHeight});
        engine::SpriteLibrary::SetDevice(device_.get());
    }
    // Each frame moves game time by the fixed step however long it really took, so waits and time
    // limits count the same number of frames on a slow machine.
    scene_ = std::make_unique<engine::Scene>(std::make_unique<engine::ManualClock>(options_.fixedStep));
    GameApp::BuildMainScene(*scene_, nullptr);
}

// The order matters: the scene goes while the device and the services it was built on still stand.
// The services member is declared first and so is destroyed after everything here.
HeadlessRunner::~HeadlessRunner() {
    scene_.reset();
    // A clock a script set ends with its run.
    if (clockSet_) engine::WallClock::SetFakeUtcFileTime(std::nullopt);
    // The sprites' textures belong to the device: gone before it is.
    engine::SpriteLibrary::SetDevice(nullptr);
    engine::SpriteLibrary::ClearCache();
    device_.reset();
}

int HeadlessRunner::Run() {
    // A script file holding nothing but comments and blank lines parses to an empty list and also
    // takes this path.
    if (script_.empty()) {
        scene_->RunFrames(options_.frames >= 0 ? options_.frames : kDefaultFrames);
        if (!options_.screenshot.empty()) Screenshot(options_.screenshot);
        std::printf("gemfall: ran %llu frames headless (%.2f s of game time)\n",
                    static_cast<unsigned long long>(scene_->Frame()), engine::Time::GameTime());
        return 0;
    }
    // Stops at the first failing line with status 1 and without the closing screenshot. Any
    // standard exception is caught, not just ScriptError, so a failure deeper in the game is
    // reported with its script line as well.
    for (const auto& line : script_) {
        try {
            Execute(line.command);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gemfall: %s:%d: %s\n", options_.script.c_str(), line.number, e.what());
            return 1;
        }
        // Checked after the command, since `quit` only raises the flag. The closing screenshot
        // below is still taken after a quit.
        if (quit_) break;
    }
    if (!options_.screenshot.empty()) Screenshot(options_.screenshot);
    return 0;
}

// Types that share a name with a method of this class need the app:: prefix, or the name would
// mean the method. A command type without a branch here would compile and do nothing, so a new one
// needs its own branch.
void HeadlessRunner::Execute(const ScriptCommand& command) {
    std::visit(
        [this](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, WaitFrames>) {
                scene_->RunFrames(c.frames);
            } else if constexpr (std::is_same_v<C, WaitSeconds>) {
                // Zero seconds runs no frame at all.
                if (c.seconds > 0) scene_->RunFor(c.seconds);
            } else if constexpr (std::is_same_v<C, app::Tap>) {
                Tap({c.x, c.y});
            } else if constexpr (std::is_same_v<C, app::TapButton>) {
                TapButton(c.handler);
            } else if constexpr (std::is_same_v<C, TapSlot>) {
                Tap(SlotScreenPoint(c.x, c.y));
            } else if constexpr (std::is_same_v<C, TapHint>) {
                const SlotCoord at = HintedSlot();
                Tap(SlotScreenPoint(at.x, at.y));
            } else if constexpr (std::is_same_v<C, app::SetClock>) {
                engine::WallClock::SetFakeUtcFileTime(c.utcFileTime);
                // Tells the destructor to take the fake time away again; without it a later run in
                // the same process would inherit this clock.
                clockSet_ = true;
            } else if constexpr (std::is_same_v<C, app::KeyPress>) {
                engine::Key key{};
                // Names from a script were already checked while parsing; the lookup is repeated
                // because the command carries the name, not the key.
                if (engine::Keys::FromName(c.name, key)) engine::Keys::Inject(key);
                scene_->RunFrame();
            } else if constexpr (std::is_same_v<C, app::FollowGuide>) {
                FollowGuide();
            } else if constexpr (std::is_same_v<C, app::PlayLevel>) {
                PlayLevel(c.smallest, c.keys);
            } else if constexpr (std::is_same_v<C, app::WaitIdle>) {
                WaitIdle(c.maxSeconds);
            } else if constexpr (std::is_same_v<C, app::Screenshot>) {
                Screenshot(c.path);
            } else if constexpr (std::is_same_v<C, Dump>) {
                std::ofstream out(c.path);
                if (!out) throw ScriptError("cannot write " + c.path);
                out << DumpState().dump(2) << "\n";
            } else if constexpr (std::is_same_v<C, app::Hover>) {
                // A slot hover carries its column and row in the same two floats as a pixel hover:
                // `hover-slot 3 4` arrives as 3, 4 with the flag set and becomes the centre of
                // slot (3, 4).
                engine::Input::InjectHover(c.slot ? SlotScreenPoint(static_cast<int>(c.x), static_cast<int>(c.y))
                                                  : engine::Vec2{c.x, c.y});
                scene_->RunFrame();
            } else if constexpr (std::is_same_v<C, app::Measure>) {
                Measure(c.label, c.frames);
            } else if constexpr (std::is_same_v<C, Quit>) {
                quit_ = true;
            }
        },
        command);
}

// Times three things in turn: full drawing, bare replay of one frame's quads, and drawing through
// the redraw filter. The scene moves on by 2 * frames + 1 frames, so a measure of 60 advances the
// game by 121. `frames` must be at least 1, because the mean divides by it and the median and
// worst read from the list.
void HeadlessRunner::Measure(const std::string& label, int frames) {
    if (!device_) throw ScriptError("measure: no picture device");
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    // Every frame drawn in full, as the window draws a frame that changed.
    auto& world = scene_->Service<engine::WorldRenderer>();
    world.SetDevice(device_.get());
    for (int i = 0; i < frames; ++i) {
        // Real time, not game time: the manual clock would give the same step for every frame.
        const auto start = Clock::now();
        scene_->RunFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // The floor: the last frame's quads alone, drawn again and again with
    // every picture at its on-screen size (no scene, no logic, no budget).
    engine::RedrawFilter recorder(*device_);
    world.SetDevice(&recorder);
    // One frame has to pass through the recorder before it has any quads to replay.
    scene_->RunFrame();
    world.SetDevice(nullptr);
    // The larger budget and the four untimed rounds let the scaled copies be made first, so the 30
    // timed rounds below measure drawing alone.
    device_->SetScaledCopyBudget(1000);
    for (int i = 0; i < 4; ++i) {
        recorder.DrawLastShown();
        device_->Present();
    }
    std::vector<double> floor;
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        recorder.DrawLastShown();
        device_->Present();
        floor.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // Ends the raised budget, so the filtered pass below is timed under a budget of 2.
    device_->SetScaledCopyBudget(2);
    // As the window draws them: through the redraw filter, each frame drawn
    // whole, only where it changed, or not at all.
    engine::RedrawFilter screen(*device_);
    world.SetDevice(&screen);
    std::vector<double> filtered;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        scene_->RunFrame();
        filtered.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // The filter is a local object, so the renderer must let go of it before this method returns.
    world.SetDevice(nullptr);
    double filteredSum = 0;
    for (const double v : filtered) filteredSum += v;
    double sum = 0;
    for (const double v : ms) sum += v;
    // Sorted for the median and the worst value. With an even count the median is the upper of the
    // two middle ones: 30 floor samples give index 15, the 16th smallest.
    std::sort(ms.begin(), ms.end());
    std::sort(floor.begin(), floor.end());
    const double median = ms[ms.size() / 2], floorMedian = floor[floor.size() / 2];
    // A floor too short for the clock to see would divide by zero, so the ratio is then printed as
    // 0.00.
    std::printf("measure %s: %d frames at %dx%d, mean %.2f ms, median %.2f ms, worst %.2f ms; floor %.2f ms "
                "(%zu quads), median / floor %.2f\n",
                label.c_str(), frames, options_.windowWidth, options_.windowHeight, sum / frames, median, ms.back(),
                floorMedian, recorder.LastShownQuads(), floorMedian > 0 ? median / floorMedian : 0.0);
    // Presented() includes the frames drawn in part, so whole frames are the difference: 50
    // presented with 20 in part means 30 drawn whole.
    std::printf("measure %s, as the window draws: mean %.2f ms over the next %d frames (%llu drawn whole, %llu in "
                "part, %llu unchanged)\n",
                label.c_str(), filteredSum / frames, frames,
                static_cast<unsigned long long>(screen.Presented() - screen.PresentedInPart()),
                static_cast<unsigned long long>(screen.PresentedInPart()),
                static_cast<unsigned long long>(screen.Skipped()));
    std::fflush(stdout);
}

// Takes two frames of game time, and the release has been processed by the time it returns.
void HeadlessRunner::Tap(engine::Vec2 screenPx) {
    // A press in one frame and the release in the next, as a quick finger gives.
    engine::Input::Inject(engine::TouchPhase::Began, screenPx);
    scene_->RunFrame();
    engine::Input::Inject(engine::TouchPhase::Ended, screenPx);
    scene_->RunFrame();
}



// Taps the first uncovered match in scene order. A covered match is passed over, not fatal, so a
// second button with the same handler can still be pressed; the two errors tell a hidden button
// from an absent one.
void HeadlessRunner::TapButton(const std::string& handler) {
    bool coveredOnly = false;
    for (const auto& b : VisibleButtons()) {
        if (!b.button->HasHandler(handler)) continue;
        if (b.covered) {
            coveredOnly = true;
            continue;
        }
        Tap(b.centre);
        return;
    }
    if (coveredOnly)
        throw ScriptError("tap-button: the button bound to " + handler + " is covered by something above it");
    throw ScriptError("tap-button: no visible, interactable button is bound to " + handler);
}





gemfall::SlotCoord HeadlessRunner::HintedSlot() const {
    const auto at = GroupSlot("tap-hint", false);
    if (!at) throw ScriptError("tap-hint: no group is left to tap");
    return *at;
}

// Repeats wait, look, tap until no group is left. Waiting comes first so that groups are read from
// a board at rest, not from one whose pieces are still moving.
void HeadlessRunner::PlayLevel(bool smallest, bool keys) {
    // A board has at most one group per two pieces; a bound keeps a stuck board from looping.
    const size_t slots = SceneProbe::RequireBoard("play-level")->Slots().size();
    // On 100 slots there can be at most 50 groups, so a normal board returns long before the 101
    // passes this allows.
    for (size_t taps = 0; taps <= slots; ++taps) {
        WaitIdle(20);
        const auto at = GroupSlot("play-level", smallest);
        if (!at) return;
        if (keys)
            KeyTo(*at);
        else
            Tap(SlotScreenPoint(at->x, at->y));
    }
    throw ScriptError("play-level: the board still had groups after as many taps as it has slots");
}

// Corrects the column first, then the row: from (2, 5) to (4, 3) it presses Right, Right, Down,
// Down. Rows count from the bottom, so a larger y means Up.
void HeadlessRunner::KeyTo(SlotCoord target) {
    const auto cursor = scene_->Root()->GetComponentInChildren<BoardCursor>();
    if (!cursor) throw ScriptError("play-level keys: the game has no keyboard cursor");
    const auto press = [&](engine::Key key) {
        engine::Keys::Inject(key);
        scene_->RunFrame();
    };
    if (!cursor->Shown()) press(engine::Key::Down);  // the first key only shows it
    for (int guard = 0; cursor->At().x != target.x || cursor->At().y != target.y; ++guard) {
        // Gives up after 65 presses, in case an arrow leaves the cursor where it is.
        if (guard > 64) throw ScriptError("play-level keys: the cursor does not reach its slot");
        // Read afresh after each press, so the path follows where the cursor really went.
        const SlotCoord at = cursor->At();
        press(at.x < target.x   ? engine::Key::Right
              : at.x > target.x ? engine::Key::Left
              : at.y < target.y ? engine::Key::Up
                                : engine::Key::Down);
    }
    press(engine::Key::Press);
    scene_->RunFrame();  // the release
}

// For each step, runs frames until the step can be answered, then taps where the hand points. It
// fails if a step is late or if 40 taps do not end the tutorial.
void HeadlessRunner::FollowGuide() {
    const auto guide = GameGuide::Instance();
    if (!guide || !guide->IsRunning()) throw ScriptError("follow-guide: no tutorial is running");
    // Far more steps and time than both scripts take: a bound should a step never come.
    constexpr int kMostSteps = 40;
    constexpr double kStepSeconds = 30;
    for (int step = 0; step < kMostSteps; ++step) {
        // The limit starts anew for each step and is counted in game time.
        const double until = engine::Time::GameTime() + kStepSeconds;
        // Ready: the step waits for its report, with its piece at rest or its button on screen.
        const auto ready = [&] {
            // A tutorial that ends while being waited for also counts as ready, so the loop stops
            // and the check after it returns.
            if (!guide->IsRunning()) return true;
            if (!guide->IsWaitingInput()) return false;
            // No handler means the hand points at the board, so the pieces must be at rest; a
            // button must be on screen and uncovered, which GuideHandPoint checks.
            if (guide->CurrentHandTarget().handler.empty()) return BoardIsIdle();
            return SceneProbe(*scene_).GuideHandPoint().has_value();
        };
        while (!ready()) {
            if (engine::Time::GameTime() >= until)
                throw ScriptError("follow-guide: the tutorial's step (prompt " +
                                  std::string(ToString(guide->CurrentPrompt())) + ") was not ready within " +
                                  std::to_string(static_cast<int>(kStepSeconds)) + " s");
            scene_->RunFrame();
        }
        if (!guide->IsRunning()) return;
        // No frame runs between ready() and this line, so the hand still has a point to give.
        Tap(*SceneProbe(*scene_).GuideHandPoint());
    }
    throw ScriptError("follow-guide: the tutorial was still running after " + std::to_string(kMostSteps) + " steps");
}

// Asks for the board first, so a script without one fails at once with that reason instead of
// running out its time.
void HeadlessRunner::WaitIdle(double maxSeconds) {
    SceneProbe::RequireBoard("wait-idle");
    const double until = engine::Time::GameTime() + maxSeconds;
    // One frame at least, so a tap just made has begun its turn.
    do {
        scene_->RunFrame();
        if (BoardIsIdle()) return;
    } while (engine::Time::GameTime() < until);
    throw ScriptError("wait-idle: the board did not settle within " + std::to_string(maxSeconds) + " s");
}

// Draws the present state without stepping the scene, so a screenshot takes no game time. Layout
// comes first so that UI changed since the last layout is drawn in its new place; the device is
// detached again so later frames draw nothing.
void HeadlessRunner::Screenshot(const std::string& path) {
    if (!device_) throw ScriptError("screenshot: no picture device");
    auto& world = scene_->Service<engine::WorldRenderer>();
    scene_->Service<engine::CanvasRenderer>().Layout();
    world.SetDevice(device_.get());
    world.RenderFrame();
    world.SetDevice(nullptr);
    device_->SavePng(path);
}



// A probe holds just a reference to the scene, so one is made for each question and nothing it
// answers is kept from an earlier frame.
std::vector<SceneProbe::VisibleButton> HeadlessRunner::VisibleButtons() const {
    return SceneProbe(*scene_).VisibleButtons();
}

engine::Vec2 HeadlessRunner::SlotScreenPoint(int x, int y) const {
    return SceneProbe(*scene_).SlotScreenPoint(x, y);
}

// `command` goes into the error message when there is no board; an absent group is an empty
// result, not an error.
std::optional<gemfall::SlotCoord> HeadlessRunner::GroupSlot(const char* command, bool smallest) const {
    return SceneProbe(*scene_).GroupSlot(command, smallest);
}

bool HeadlessRunner::BoardIsIdle() const {
    return SceneProbe::BoardIsIdle();
}

engine::Json HeadlessRunner::DumpState() const {
    return SceneProbe(*scene_).DumpState();
}

}  // namespace gemfall::app
