// The real main scene run headless: fitting per screen shape, dumps of the
// panels and the board, taps on slots through the real touch path,
// screenshots and script errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "board/Game.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"
#include "ui/UIRoot.h"

using namespace gemfall::app;
namespace fs = std::filesystem;

namespace {

// Adds nothing to the fixture but a suite name of its own, and serves as the base of the board
// tests below. The scratch folder `dir_` and the `Write` and `Read` helpers are inherited.
class HeadlessRun : public gemfall::testing::MainSceneFixture {};

// Options for a run driven command by command from the test.
Options Driven(int w = 540, int h = 960) {
    // No script is set, so the test passes commands to `Execute` itself and can look at the state
    // between them.
    Options o;
    o.headless = true;
    o.windowWidth = w;
    o.windowHeight = h;
    return o;
}

// Both `at` calls throw when there is no board, so a dump without a game section fails here and is
// not taken for an empty board.
std::vector<std::vector<int>> Rows(const engine::Json& state) {
    return state.at("game").at("rows").get<std::vector<std::vector<int>>>();
}

}  // namespace

TEST_F(HeadlessRun, TheMainSceneFitsEachScreenShape) {
    struct Case {
        int w, h;
        const char* mode;
        double camWidth, camHeight, match;
    };
    // A 10.8 x 19.2 area must stay in view. At 1080x2340 the width is held and the height grows to
    // 10.8 * 2340 / 1080 = 23.4. At 1536x2048 the height is held and the width grows to 19.2 *
    // 1536 / 2048 = 14.4. At 1080x1920 both fit exactly, and the tie goes to fixed width.
    const std::vector<Case> cases = {
        {1080, 2340, "FIXED_WIDTH", 10.8, 23.4, 0},
        {1536, 2048, "FIXED_HEIGHT", 14.4, 19.2, 1},
        {1080, 1920, "FIXED_WIDTH", 10.8, 19.2, 0},
    };
    for (const auto& c : cases) {
        Options o;
        o.headless = true;
        o.windowWidth = c.w;
        o.windowHeight = c.h;
        o.script = Write("fit.txt", "wait 2\ndump " + (dir_ / "state.json").string() + "\n");
        HeadlessRunner runner(o);
        // Every case writes the same state.json, so a failed run has to stop the test here;
        // otherwise the dump of the case before could be read as this one's.
        ASSERT_EQ(runner.Run(), 0);
        const auto state = Read(dir_ / "state.json");
        EXPECT_EQ(state["camera"]["mode"], c.mode) << c.w << "x" << c.h;
        EXPECT_NEAR(state["camera"]["camWidth"].get<double>(), c.camWidth, 0.01);
        EXPECT_NEAR(state["camera"]["camHeight"].get<double>(), c.camHeight, 0.01);
        EXPECT_DOUBLE_EQ(state["canvasMatch"].get<double>(), c.match);
        EXPECT_TRUE(state["panels"].is_array());
    }
}

TEST_F(HeadlessRun, AScreenshotHoldsTheDrawnScene) {
    Options o;
    o.headless = true;
    o.windowWidth = 270;
    o.windowHeight = 480;
    const auto shot = dir_ / "shot.png";
    o.script = Write("shot.txt", "wait 1\nscreenshot " + shot.string() + "\n");
    HeadlessRunner runner(o);
    ASSERT_EQ(runner.Run(), 0);
    // Fatal, because `file_size` throws on a missing file.
    ASSERT_TRUE(fs::exists(shot));
    // A picture of one flat colour at 270 x 480 compresses to far less than this, so the size
    // tells drawn content from a blank frame.
    EXPECT_GT(fs::file_size(shot), 10000u) << "a drawn background, not an empty picture";
}

TEST_F(HeadlessRun, AFailingCommandStopsTheRunWithItsLine) {
    Options o;
    o.headless = true;
    o.script = Write("bad.txt", "wait 1\n\ntap-button OnClickNothing\nwait 1\n");
    HeadlessRunner runner(o);
    testing::internal::CaptureStderr();
    // Not an ASSERT: leaving the test here would skip the call below that ends the capture of
    // stderr.
    EXPECT_EQ(runner.Run(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.txt:3: tap-button: no visible, interactable button is bound to OnClickNothing"),
              std::string::npos)
        << err;
}

TEST_F(HeadlessRun, ABadScriptIsRefusedBeforeAnythingRuns) {
    Options o;
    o.headless = true;
    o.script = Write("syntax.txt", "wait 1\nwait for it\n");
    // The script is parsed in the constructor, so the valid first line never gets to run. The
    // braces matter as well: `HeadlessRunner(o);` would declare a new variable named o.
    EXPECT_THROW(HeadlessRunner{o}, ScriptError);
}

TEST_F(HeadlessRun, AScriptThatIsNotAFileIsRefused) {
    Options o;
    o.headless = true;
    o.script = fs::path(Write("beside.txt", "wait 1\n")).parent_path().string();  // the folder, not the file
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too. The
    // ADD_FAILURE line is reached only if the constructor accepts the folder.
    try {
        HeadlessRunner runner(o);
        ADD_FAILURE() << "a directory ran as a script";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("is not a file"), std::string::npos) << e.what();
    }
}

TEST_F(HeadlessRun, TheDumpNamesTheOpenPanelsInOrder) {
    HeadlessRunner runner(Driven());
    runner.Execute(WaitFrames{2});
    EXPECT_EQ(runner.DumpState()["panels"], engine::Json::array({"MAIN"})) << "the menu opens on the first frame";
    auto ui = gemfall::UIRoot::Instance();
    ASSERT_TRUE(ui);
    // No frame is run between opening or closing a panel and the dump: the list of panels has to
    // change at once.
    ui->Open(gemfall::PanelName::PAUSE);
    EXPECT_EQ(runner.DumpState()["panels"], engine::Json::array({"MAIN", "PAUSE"}));
    ui->Close(gemfall::PanelName::MAIN);
    EXPECT_EQ(runner.DumpState()["panels"], engine::Json::array({"PAUSE"}));
}

// "buttons" lists what a tap could press: a hidden button is not there, nor one
// under a panel's backdrop, and tap-button refuses the covered one by name.
TEST_F(HeadlessRun, TheDumpListsOnlyTheButtonsATapCouldPress) {
    HeadlessRunner runner(Driven());
    runner.Execute(WaitFrames{30});
    // Compares whole entries, so a handler listed together with an argument would not match its
    // bare name.
    const auto has = [](const engine::Json& state, const char* handler) {
        for (const auto& b : state["buttons"])
            if (b == handler) return true;
        return false;
    };
    const auto menu = runner.DumpState();
    EXPECT_TRUE(has(menu, "OnClickBtnStart"));
    EXPECT_FALSE(has(menu, "OnClickBtnContinue")) << "no saved game: the continue button is hidden";
    EXPECT_EQ(menu["player"]["state"], "NONE");

    auto ui = gemfall::UIRoot::Instance();
    ASSERT_TRUE(ui);
    ui->Open(gemfall::PanelName::PAUSE);
    runner.Execute(WaitFrames{30});
    const auto paused = runner.DumpState();
    EXPECT_TRUE(has(paused, "OnClickContinue"));
    EXPECT_FALSE(has(paused, "OnClickBtnStart")) << "the pause panel's backdrop covers the menu";
    try {
        // The start button is still there but covered, so the refusal has to say that, and not
        // that no such button exists.
        runner.Execute(TapButton{"OnClickBtnStart"});
        ADD_FAILURE() << "a covered button was pressed";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("OnClickBtnStart is covered"), std::string::npos) << e.what();
    }
}

TEST_F(HeadlessRun, BoardCommandsBeforeTheBoardExistSaySo) {
    // Each command is the first line of its script, with no wait before it, so it runs before the
    // scene has made a board.
    for (const std::string line : {"tap-slot 0 0", "wait-idle", "play-level", "tap-hint"}) {
        Options o = Driven();
        o.script = Write("early.txt", line + "\n");
        HeadlessRunner runner(o);
        testing::internal::CaptureStderr();
        EXPECT_EQ(runner.Run(), 1) << line;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("early.txt:1: "), std::string::npos) << err;
        EXPECT_NE(err.find("there is no board yet"), std::string::npos) << err;
        // The runner can still be asked for its state after a failed run, and the dump leaves the
        // section out instead of showing an empty board.
        EXPECT_FALSE(runner.DumpState().contains("game")) << "no board, no game section";
    }
}

// A known board laid on the real scene's game, with the menu closed so that
// taps reach the board as they do in play.
class HeadlessBoard : public HeadlessRun {
protected:
    // The order matters: the first frames let the scene create its game, the menu is closed before
    // any tap, and the final wait lets the laid pieces come to rest. It may be called again on the
    // same runner to replace the board.
    void Lay(HeadlessRunner& runner, const std::vector<std::vector<int>>& map) {
        runner.Execute(WaitFrames{3});
        auto game = gemfall::Game::Instance();
        ASSERT_TRUE(game) << "the game root made no board";
        if (auto ui = gemfall::UIRoot::Instance()) ui->Close(gemfall::PanelName::MAIN);
        game->GuideGenBubbles(engine::Json(map));
        // Laid pieces wait hidden for the board's enter sweep, which these tests skip.
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        runner.Execute(WaitIdle{});
    }
    // Bottom row first, as the dump writes it; the rest of the 10 x 10 board is empty.
    static std::vector<std::vector<int>> Board(std::vector<std::vector<int>> bottomRows) {
        // Short rows are filled up with -1, the mark of an empty slot: {3} becomes a 3 and nine
        // times -1. The argument is taken by value, so it can be padded in place.
        for (auto& r : bottomRows) r.resize(10, -1);
        bottomRows.resize(10, std::vector<int>(10, -1));
        return bottomRows;
    }
};

TEST_F(HeadlessBoard, TheDumpShowsTheBoardBottomRowFirst) {
    HeadlessRunner runner(Driven());
    // Every piece stands on another or on the floor and no empty column lies between filled ones,
    // so nothing moves after laying and the dump can be compared exactly. The rows differ, so a
    // dump written top first would fail.
    const auto board = Board({{0, 1, 2, 3, 4}, {4, -1, 2}, {3}});
    Lay(runner, board);
    const auto state = runner.DumpState();
    ASSERT_TRUE(state.contains("game")) << state.dump(2);
    EXPECT_EQ(Rows(state), board);
    EXPECT_EQ(state["game"]["columns"], 10);
    EXPECT_EQ(state["game"]["level"], 1);
    EXPECT_EQ(state["game"]["score"], 0);
    EXPECT_GT(state["game"]["target"].get<int>(), 0);
    EXPECT_EQ(state["game"]["inputMode"], "NORMAL");
    EXPECT_TRUE(state["game"]["state"].is_string());
}

TEST_F(HeadlessBoard, TapSlotPlaysATurnOnThatSlot) {
    struct Case {
        const char* what;
        int x, y;
        std::vector<std::vector<int>> after;
        int score;
    };
    // Three blues in the bottom row with a green over the first; three reds to their right, so a
    // group is left and the level goes on.
    const auto before = Board({{0, 0, 0, 4, 4, 4}, {1}});
    // Bursting the three blues drops the green from row 1 to row 0 and empties columns 1 and 2, so
    // the reds move from columns 3 to 5 into 1 to 3. The pieces score 5, 15 and 25, together 45.
    // The last two cases must leave the board and the score untouched.
    const std::vector<Case> cases = {
        {"the blue group bursts, the green falls, the reds slide left", 1, 0, Board({{1, 4, 4, 4}}), 5 + 15 + 25},
        {"the end of the group is the same group", 2, 0, Board({{1, 4, 4, 4}}), 45},
        {"a lone piece only shakes", 0, 1, before, 0},
        {"an empty slot does nothing", 5, 5, before, 0},
    };
    for (const auto& c : cases) {
        // A new runner for each case, so the score starts at 0 and nothing is left over from the
        // turn before.
        HeadlessRunner runner(Driven());
        Lay(runner, before);
        runner.Execute(TapSlot{c.x, c.y});
        // The burst, the fall and the slide take several frames; a dump taken before they end
        // could show a board in between.
        runner.Execute(WaitIdle{});
        const auto state = runner.DumpState();
        EXPECT_EQ(Rows(state), c.after) << c.what;
        EXPECT_EQ(state["game"]["score"], c.score) << c.what;
    }
}

TEST_F(HeadlessBoard, TapHintTapsTheLargestGroupAndSaysWhenNoneIsLeft) {
    HeadlessRunner runner(Driven());
    // Three blues and four reds: the reds go first.
    Lay(runner, Board({{0, 0, 0, 4, 4, 4, 4}}));
    runner.Execute(TapHint{});
    runner.Execute(WaitIdle{});
    // The reds stood to the right of the blues, so nothing has to slide and the blues keep their
    // columns.
    EXPECT_EQ(Rows(runner.DumpState()), Board({{0, 0, 0}}));
    // The two blues are kept apart by a green, so no two neighbours match and there is nothing to
    // hint at.
    Lay(runner, Board({{0, 1, 0}}));
    try {
        runner.Execute(TapHint{});
        ADD_FAILURE() << "no group is left";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("no group is left"), std::string::npos) << e.what();
    }
}

TEST_F(HeadlessBoard, TapSlotRefusesASlotOffTheBoard) {
    HeadlessRunner runner(Driven());
    Lay(runner, Board({{0}}));
    // Columns and rows run from 0 to 9, so 10 is the first value outside. Each pair breaks one
    // limit only, which shows that both are checked.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 0}, {0, 10}}) {
        try {
            // A slot off the board is an error in the script, unlike an empty slot on it, where a
            // tap simply does nothing.
            runner.Execute(TapSlot{x, y});
            ADD_FAILURE() << "no error for " << x << ", " << y;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("is outside the 10 x 10 board"), std::string::npos) << e.what();
        }
    }
}
