// The board or the top panel destroyed under a running flow, on the real main
// scene: at many moments of both lessons, of a level played to its end and
// of the panels that follow, the node goes and the game runs on for a while.
// Nothing may fail: a flow that resumed into what was destroyed would read
// freed memory (the sanitizer pass sees it) or log an error.
//
// GEMFALL_TEARDOWN_EVERY=N cuts at every N-th of those moments only, for a
// second sanitizer pass that need not repeat them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "board/Game.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Node.h"
#include "platform/util/Log.h"
#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "ui/UIRoot.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

struct Scenario {
    const char* name;
    Json record;         // null: a new player
    std::string script;  // from start-up into the flows to cut
    int lastFrame;       // cuts at every `every`-th frame after the script, up to this one
    int every;
};

enum class Cut { Board, TopPanel };

// The record of a player in level 3 with its board under way, past the lessons (see EndToEndSupport).
Json LevelThree() { return gemfall::testing::LevelThreeUnderWay(); }

// Level 200 with no points, in `state` (1 in play, 3 lost and offered a revive), the day's stars collected.
Json FarBehind(int state) {
    return {{"guideStep", 2}, {"gameLevel", 200}, {"state", state}, {"reviveCount", 0},
            {"lastSignInTime", gemfall::testing::kSignedInThatDay}};
}

const std::string kContinueSaved = "wait 30\ntap-button OnClickBtnContinue\nwait 5s\n";

void CutAndRunOn(const Scenario& s, Cut cut, int frame) {
    testing_support::ScratchDir dir;
    fs::create_directories(dir.Path() / "data");
    if (!s.record.is_null()) gemfall::testing::WriteSave(dir.Path(), s.record);
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    engine::Prefab::ClearCache();
    gemfall::UserData::SetInstance(nullptr);
    engine::RandomService::Seed(2026);
    gemfall::app::Options options;
    options.headless = true;
    options.dataDir = (dir.Path() / "data").string();
    testing_support::LogCapture log;
    {
        gemfall::app::HeadlessRunner runner(options);
        for (const auto& line : gemfall::app::ParseScript(std::string(gemfall::testing::kSameDayClock) + s.script, "cut"))
            runner.Execute(line.command);
        runner.Execute(gemfall::app::WaitFrames{frame});
        if (cut == Cut::Board) {
            if (const auto game = gemfall::Game::Instance()) engine::Node::DestroyImmediate(game->GetNode());
        } else if (const auto ui = gemfall::UIRoot::Instance(); ui && !ui->OpenPanels().empty()) {
            if (const auto panel = ui->GetPanel(ui->OpenPanels().back())) engine::Node::DestroyImmediate(panel);
        }
        runner.Execute(gemfall::app::WaitSeconds{8});
    }
    const auto errors = log.Of(engine::log::Level::Error);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = {
        {"the first lesson", nullptr, "wait 30\ntap-button OnClickBtnStart\n", 150, 5},
        {"the first lesson's taps", nullptr, "wait 30\ntap-button OnClickBtnStart\nwait 2s\ntap-hint\n", 120, 4},
        {"the items lesson",
         Json{{"guideStep", 1}, {"gameLevel", 2}, {"state", 4}, {"lastSignInTime", gemfall::testing::kSignedInThatDay}},
         "wait 30\ntap-button OnClickBtnContinue\nwait 2s\ntap-slot 0 0\nwait 40\ntap-button OnClickHammer\n"
         "wait 40\ntap-slot 2 4\n",
         120, 4},
        {"a level played to its end", LevelThree(), gemfall::testing::kContinueLevelThree + "play-level\n", 400, 20},
        // Far below its target: the lose clip and the fail panel's opening.
        {"a level lost", FarBehind(1), kContinueSaved + "play-level smallest\n", 450, 30},
        // The free revive: its video, then the level again.
        {"the fail panel's revive", FarBehind(3), kContinueSaved + "tap-button OnClickRevive\n", 400, 20},
    };
    return scenarios;
}

// 1, or the stride GEMFALL_TEARDOWN_EVERY asks for.
int TeardownStrideFactor() {
    const char* every = std::getenv("GEMFALL_TEARDOWN_EVERY");
    return every ? std::max(1, std::atoi(every)) : 1;
}

}  // namespace

class FlowTeardown : public ::testing::TestWithParam<size_t> {};

TEST_P(FlowTeardown, TheBoardOrTheTopPanelDestroyedAtAnyMomentEndsQuietly) {
    const Scenario& s = Scenarios()[GetParam()];
    for (const Cut cut : {Cut::Board, Cut::TopPanel})
        for (int frame = 0; frame <= s.lastFrame; frame += s.every * TeardownStrideFactor()) {
            SCOPED_TRACE(std::string(s.name) + (cut == Cut::Board ? ": the board" : ": the top panel") +
                         " destroyed " + std::to_string(frame) + " frames in");
            CutAndRunOn(s, cut, frame);
            if (HasFatalFailure()) return;
        }
}

std::string ScenarioName(const ::testing::TestParamInfo<size_t>& info) {
    const std::vector<std::string> names = {"LessonOne",     "LessonOneTaps", "ItemsLesson",
                                            "LevelToItsEnd", "LevelLost",     "FailPanelRevive"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Flows, FlowTeardown, ::testing::Range<size_t>(0, 6), ScenarioName);
