// Each step of both lessons pressed at every frame of its first second: while
// the hand still glides to its target, as it arrives, and after. Whenever the
// press comes, follow-guide must then play the rest of the lesson to its end
// with every step met in order, the lesson counted once, no item or star spent,
// and the hand never beside the colour picker while it is up. A step begins on
// the frame its prompt or target changes to a new target; offset N presses N
// whole frames after that one. Each run replays a plain follow-guide run press
// for press up to its step, so the step begins on the same frame every time.
//
// GEMFALL_GUIDE_PRESS_EVERY=N presses at every N-th offset only (0, N, 2N...,
// and the last), for slow builds; unset, every offset is pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "app/HeadlessRunner.h"
#include "app/SceneProbe.h"
#include "app/Script.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/util/Json.h"
#include "platform/util/Random.h"
#include "play/GameGuide.h"
#include "services/UserData.h"
#include "support/ScratchEnvironment.h"
#include "ui/UIRoot.h"

namespace {

namespace app = gemfall::app;
namespace fs = std::filesystem;
using engine::Json;
using gemfall::GameGuide;
using gemfall::GuidePrompt;

constexpr int kLastOffset = 60;  // frames after a step begins: its hand's glide and the half second after

// What the tutorial shows at the end of a frame: its prompt and where its hand points.
struct Shown {
    GuidePrompt prompt = GuidePrompt::NONE;
    std::optional<gemfall::SlotCoord> slot;
    std::vector<gemfall::SlotCoord> allowed;  // with a slot: the pieces the step lets be tapped, sorted
    std::string handler;
    bool anywhere = false;

    bool HasTarget() const { return slot || !handler.empty() || anywhere; }
    // The same step. The hand's piece is drawn from the allowed group, and a press that the game
    // shrugs off may still draw from the random service (a tap's burst), so any member will do.
    bool operator==(const Shown& o) const {
        return prompt == o.prompt && slot.has_value() == o.slot.has_value() && allowed == o.allowed &&
               handler == o.handler && anywhere == o.anywhere;
    }
};

// "slot X Y", "button HANDLER", "anywhere", or empty for no target.
std::string TargetText(const Shown& s) {
    if (s.slot) return "slot " + std::to_string(s.slot->x) + " " + std::to_string(s.slot->y);
    if (!s.handler.empty()) return "button " + s.handler;
    return s.anywhere ? "anywhere" : "";
}

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    out << '(' << gemfall::ToString(s.prompt) << ", " << TargetText(s);
    if (s.slot) {
        out << " of";
        for (const auto& at : s.allowed) out << ' ' << at.x << ',' << at.y;
    }
    return out << ')';
}

std::vector<gemfall::SlotCoord> Allowed(const GameGuide& guide) {
    std::vector<gemfall::SlotCoord> allowed;
    if (guide.GuideSlots())
        for (const auto& slot : *guide.GuideSlots())
            if (slot) allowed.push_back(slot->Coord());
    std::sort(allowed.begin(), allowed.end(),
              [](const auto& a, const auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return allowed;
}

struct Step {
    std::uint64_t frame;  // the first frame that showed it
    Shown shown;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
    return out << s.shown << " on frame " << s.frame;
}

struct Press {
    std::uint64_t frame;
    engine::Vec2 at;
};

// Watches the tutorial at the end of every frame, after every update and tween. A step begins
// where what it shows changes to a new target; the frames between steps (pauses) show none.
class GuideWatch {
public:
    GuideWatch() = default;
    GuideWatch(const GuideWatch&) = delete;
    GuideWatch& operator=(const GuideWatch&) = delete;

    // The hook stays with the scene: the watch must outlive it.
    void Attach(engine::Scene& scene) {
        scene.AddHook(engine::FramePhase::Late, [this, &scene] { Record(scene.Frame()); });
    }
    const std::vector<Step>& Steps() const { return steps_; }
    // The presses made while the tutorial ran.
    const std::vector<Press>& Presses() const { return presses_; }
    const Shown& Now() const { return now_; }
    // What the hand showed on frames when the colour picker was up and the hand pointed elsewhere than
    // into it: a step asking for what the picker covers, a second hand beside the picker's own.
    const std::vector<Step>& BesideThePicker() const { return besideThePicker_; }

private:
    void Record(std::uint64_t frame) {
        Shown shown;
        const auto guide = GameGuide::Instance();
        const bool running = guide && guide->IsRunning();
        if (running) {
            const GameGuide::HandTarget& target = guide->CurrentHandTarget();
            shown = {guide->CurrentPrompt(), target.slot,
                     target.slot ? Allowed(*guide) : std::vector<gemfall::SlotCoord>{}, target.handler,
                     target.anywhere};
        }
        if (shown.HasTarget() && !(shown == now_)) steps_.push_back({frame, shown});
        now_ = shown;
        if (shown.HasTarget() && shown.handler.rfind("OnClickColor", 0) != 0 && PickerUp())
            besideThePicker_.push_back({frame, shown});
        if (running && engine::Input::TouchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began)
            presses_.push_back({frame, engine::Input::GetTouch(0).position});
    }

    static bool PickerUp() {
        const auto ui = gemfall::UIRoot::Instance();
        if (!ui) return false;
        const auto open = ui->OpenPanels();
        return std::find(open.begin(), open.end(), gemfall::PanelName::COLOR_SELECT) != open.end();
    }

    Shown now_;
    std::vector<Step> steps_;
    std::vector<Step> besideThePicker_;
    std::vector<Press> presses_;
};

struct Lesson {
    const char* button;  // what leads from the menu into it
    Json record;         // the saved record it starts from; null for a new player
};

const Lesson& LessonOne() {
    static const Lesson lesson{"OnClickBtnStart", nullptr};
    return lesson;
}

// Level 2 left during its lesson, on a day whose sign-in was collected: no panel but the game's.
const Lesson& LessonTwo() {
    static const Lesson lesson{"OnClickBtnContinue",
                               {{"guideStep", 1},
                                {"gameLevel", 2},
                                {"state", 4},
                                {"score", 1005},
                                {"startScore", 1005},
                                {"lastSignInTime", gemfall::testing::kSignedInThatDay}}};
    return lesson;
}

// The real main scene with its save in dir/data, from the menu to the lesson's first frame.
class LessonRun {
public:
    LessonRun(const Lesson& lesson, std::uint64_t seed, const fs::path& dir) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        if (!lesson.record.is_null()) gemfall::testing::WriteSave(dir, lesson.record);
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        engine::Prefab::ClearCache();
        gemfall::UserData::SetInstance(nullptr);
        engine::RandomService::Seed(seed);
        app::Options options;
        options.headless = true;
        options.dataDir = (dir / "data").string();
        runner_ = std::make_unique<app::HeadlessRunner>(options);
        scene_ = engine::Scene::Current();
        watch_.Attach(*scene_);
        const std::string menu =
            std::string(gemfall::testing::kSameDayClock) + "wait 30\ntap-button " + lesson.button + "\n";
        for (const auto& line : app::ParseScript(menu, "menu")) runner_->Execute(line.command);
        for (int frame = 0; !Running(); ++frame) {
            if (frame > 600) throw app::ScriptError("the lesson did not begin within 10 s of leaving the menu");
            runner_->Execute(app::WaitFrames{1});
        }
    }

    app::HeadlessRunner& Runner() { return *runner_; }
    engine::Scene& Scene() { return *scene_; }
    const GuideWatch& Watch() const { return watch_; }

    void RunUntil(std::uint64_t frame) {
        if (scene_->Frame() < frame) runner_->Execute(app::WaitFrames{static_cast<int>(frame - scene_->Frame())});
    }

    static bool Running() {
        const auto guide = GameGuide::Instance();
        return guide && guide->IsRunning();
    }

private:
    GuideWatch watch_;  // first, so it outlives the scene that calls it
    std::unique_ptr<app::HeadlessRunner> runner_;
    engine::Scene* scene_ = nullptr;
};

// The player record's counts a lesson must leave as they were, and its guide step.
Json Counts(app::HeadlessRunner& runner) {
    const Json player = runner.DumpState().at("player");
    Json counts;
    for (const char* key : {"brush", "hammer", "refresh", "stars", "guideStep"}) counts[key] = player.at(key);
    return counts;
}

std::vector<Shown> ShownOf(const std::vector<Step>& steps) {
    std::vector<Shown> shown;
    for (const Step& s : steps) shown.push_back(s.shown);
    return shown;
}

std::optional<Step> FirstOf(const std::vector<Step>& steps) {
    if (steps.empty()) return std::nullopt;
    return steps.front();
}

// The plain follow-guide run a case compares with and replays.
struct Plain {
    std::vector<Step> steps;
    std::vector<Press> presses;
};

Plain PlainRun(const Lesson& lesson, std::uint64_t seed, const fs::path& dir) {
    LessonRun run(lesson, seed, dir);
    run.Runner().Execute(app::FollowGuide{});
    EXPECT_EQ(FirstOf(run.Watch().BesideThePicker()), std::nullopt) << "the plain run: the hand beside the picker";
    return {run.Watch().Steps(), run.Watch().Presses()};
}

// Where a finger presses `target` now: its slot's piece; the board for "anywhere"; the centre of the
// button bound to its handler, pressable or not yet (a finger does not wait for a button to wake up).
// None while no such button is on the screen.
std::optional<engine::Vec2> PointOf(const Shown& target, LessonRun& run) {
    if (target.slot) return run.Runner().SlotScreenPoint(target.slot->x, target.slot->y);
    if (target.handler.empty()) return run.Runner().SlotScreenPoint(0, 0);
    for (const auto& b : app::SceneProbe(run.Scene()).VisibleButtons())
        if (b.button->HasHandler(target.handler)) return b.centre;
    run.Scene().Service<engine::CanvasRenderer>().Layout();
    const auto button = engine::Button::FindByHandler(*run.Scene().Root(), target.handler);
    const auto rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    const engine::Rect r = rect->ScreenRect();
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
}

// 0 to kLastOffset, or every GEMFALL_GUIDE_PRESS_EVERY-th of them and the last.
std::vector<int> Offsets() {
    const char* every = std::getenv("GEMFALL_GUIDE_PRESS_EVERY");
    const int stride = every ? std::max(1, std::atoi(every)) : 1;
    std::vector<int> offsets;
    for (int offset = 0; offset < kLastOffset; offset += stride) offsets.push_back(offset);
    offsets.push_back(kLastOffset);
    return offsets;
}

enum class Pressed {
    ITS_TARGET,
    PREVIOUS_TARGET,  // the target of the step before, again
};

struct Row {
    const char* name;
    int lesson;
    size_t step;         // its place among the steps of the plain run
    const char* expect;  // the hand's target there, as TargetText gives it, or "slot" for any slot
    Pressed pressed = Pressed::ITS_TARGET;
};

bool Matches(const Shown& shown, const std::string& expect) {
    return TargetText(shown) == expect || (expect == "slot" && shown.slot);
}

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// One run: the plain run's presses up to `step`, then `target` pressed `offset` frames after the step
// began, then follow-guide to the lesson's end. Whether it pressed; a stall throws ScriptError.
bool PressAndFollow(const Lesson& lesson, std::uint64_t seed, const fs::path& dir, const Plain& plain, const Step& step,
                    const Shown& target, int offset) {
    LessonRun run(lesson, seed, dir);
    const Json before = Counts(run.Runner());
    for (const Press& press : plain.presses) {
        if (press.frame > step.frame) break;
        run.RunUntil(press.frame - 1);
        run.Runner().Execute(app::Tap{press.at.x, press.at.y});
    }
    run.RunUntil(step.frame);
    if (!(run.Watch().Now() == step.shown)) {
        ADD_FAILURE() << "the replay of the plain run went another way: " << run.Watch().Now();
        return false;
    }
    // A step begun by a press is left with the finger still down; it lifts in the next frame, and
    // a press comes in the one after at the soonest.
    const std::uint64_t pressFrame = step.frame + static_cast<std::uint64_t>(offset);
    if (run.Scene().Frame() > pressFrame) return false;
    run.RunUntil(pressFrame);
    const auto at = PointOf(target, run);
    // A button not on the screen yet has no place to be pressed.
    if (!at) return false;
    run.Runner().Execute(app::Tap{at->x, at->y});

    run.Runner().Execute(app::FollowGuide{});
    Json expected = before;
    expected["guideStep"] = before.at("guideStep").get<int>() + 1;
    EXPECT_EQ(Counts(run.Runner()), expected) << "the lesson is counted once and spends nothing";
    EXPECT_EQ(ShownOf(run.Watch().Steps()), ShownOf(plain.steps)) << "every step met, in order";
    EXPECT_EQ(FirstOf(run.Watch().BesideThePicker()), std::nullopt) << "while the picker is up the hand is in it";
    return true;
}

class GuidePressTiming : public ::testing::TestWithParam<Row> {
protected:
    testing_support::ScratchDir scratch_;
};

TEST_P(GuidePressTiming, APressAtAnyFrameOfTheStepLeavesTheRestOfTheLessonWhole) {
    const Row& row = GetParam();
    const Lesson& lesson = row.lesson == 1 ? LessonOne() : LessonTwo();
    // One seed for every run of the case, from the test's own.
    const std::uint64_t seed = engine::RandomService::NewGenerator().Below(std::numeric_limits<std::uint64_t>::max());

    Plain plain;
    try {
        plain = PlainRun(lesson, seed, scratch_.Path());
    } catch (const app::ScriptError& e) {
        FAIL() << "the plain follow-guide run: " << e.what();
    }
    ASSERT_LT(row.step, plain.steps.size())
        << "the plain run met only these steps: " << ::testing::PrintToString(ShownOf(plain.steps));
    const Step& step = plain.steps[row.step];
    ASSERT_TRUE(Matches(step.shown, row.expect))
        << "the plain run's step " << row.step << " is " << step.shown << ", not " << row.expect;
    ASSERT_TRUE(row.pressed == Pressed::ITS_TARGET || row.step > 0);
    const Shown& target = row.pressed == Pressed::ITS_TARGET ? step.shown : plain.steps[row.step - 1].shown;

    int pressed = 0;
    for (const int offset : Offsets()) {
        SCOPED_TRACE("offset " + std::to_string(offset) + ": " + TargetText(target) + " pressed on frame " +
                     std::to_string(step.frame + 1 + static_cast<std::uint64_t>(offset)) + ", the step " +
                     ::testing::PrintToString(step.shown) + " having begun on frame " + std::to_string(step.frame));
        try {
            if (PressAndFollow(lesson, seed, scratch_.Path(), plain, step, target, offset)) ++pressed;
        } catch (const app::ScriptError& e) {
            ADD_FAILURE() << e.what();
            ++pressed;
        }
    }
    EXPECT_GT(pressed, 0) << TargetText(target) << " was never on the screen to be pressed";
}

const Row kRows[] = {
    {"LessonOneFirstGroup", 1, 0, "slot"},
    {"LessonOneSecondGroup", 1, 1, "slot"},
    {"LessonOneTapToEnd", 1, 2, "anywhere"},
    {"LessonTwoTapToBegin", 2, 0, "anywhere"},
    {"LessonTwoHammerButton", 2, 1, "button OnClickHammer"},
    {"LessonTwoHammerTarget", 2, 2, "slot 2 4"},
    {"LessonTwoGroupAfterHammer", 2, 3, "slot"},
    {"LessonTwoBrushButton", 2, 4, "button OnClickBrush"},
    {"LessonTwoBrushTarget", 2, 5, "slot 7 4"},
    {"LessonTwoOrangeInPicker", 2, 6, "button OnClickColor 2"},
    // A second tap on the brushed piece while the picker waits for its colour.
    {"LessonTwoBrushTargetAgainBeforeOrange", 2, 6, "button OnClickColor 2", Pressed::PREVIOUS_TARGET},
    {"LessonTwoGroupAfterBrush", 2, 7, "slot"},
    {"LessonTwoRefreshButton", 2, 8, "button OnClickRefresh"},
    {"LessonTwoTapToEnd", 2, 9, "anywhere"},
};

INSTANTIATE_TEST_SUITE_P(Steps, GuidePressTiming, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& paramInfo) {
                             return std::string(paramInfo.param.name);
                         });

}  // namespace
