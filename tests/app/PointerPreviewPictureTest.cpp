// The pointer preview as drawn, not as listed: hovering a group changes the
// picture at it after the board has been emptied and laid again (which
// destroys every node under the board's root, the preview's rims with it),
// and nothing lights under the pause panel, where a tap would reach the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "EndToEndSupport.h"
#include "MainSceneFixture.h"
#include "app/HeadlessRunner.h"
#include "support/ReadPng.h"

namespace gemfall::test {
namespace {

namespace fs = std::filesystem;

// How many pixels differ clearly (by more than 40 in a channel) between two pictures, in a square of side 2r
// around (cx, cy): the rim of a lit piece runs along its edge.
int ChangedAround(const fs::path& a, const fs::path& b, int cx, int cy, int r) {
    const engine::PixelImage pa = testing_support::ReadPng(a), pb = testing_support::ReadPng(b);
    int changed = 0;
    for (int y = cy - r; y < cy + r; ++y)
        for (int x = cx - r; x < cx + r; ++x) {
            const engine::Rgba8 p = pa.At(x, y), q = pb.At(x, y);
            const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            changed += most > 40;
        }
    return changed;
}

class PointerPreviewPicture : public gemfall::testing::MainSceneFixture {
protected:
    // Level 1 with a score past every target: each level passes, and the next one lays a new board.
    app::Options Options() const {
        std::filesystem::create_directories(dir_ / "data");
        gemfall::testing::WriteSave(dir_, {{"guideStep", 2},
                                           {"gameLevel", 1},
                                           {"state", 1},
                                           {"score", 10000000},
                                           {"startScore", 10000000},
                                           {"slotsInfo", engine::Json::array()},
                                           {"lastSignInTime", gemfall::testing::kSignedInThatDay}});
        app::Options o;
        o.headless = true;
        o.dataDir = (dir_ / "data").string();
        o.script = Write("pictures.txt", "screenshot " + (dir_ / "unused.png").string() + "\n");  // draws pictures
        return o;
    }
    // The picture with the pointer resting at `px`, after two frames.
    fs::path Shot(app::HeadlessRunner& runner, engine::Vec2 px, const std::string& name) const {
        runner.Execute(app::Hover{px.x, px.y});
        runner.Execute(app::WaitFrames{2});
        const fs::path path = dir_ / name;
        runner.Execute(app::Screenshot{path.string()});
        return path;
    }
};

TEST_F(PointerPreviewPicture, AGroupLightsOnANewBoardAndNothingLightsUnderThePausePanel) {
    app::HeadlessRunner runner(Options());
    for (const auto& line : app::ParseScript(std::string(gemfall::testing::kSameDayClock) +
                                                 "wait 30\ntap-button OnClickBtnContinue\nwait 3s\n",
                                             "preview"))
        runner.Execute(line.command);
    // Lit once on the first board, so that its rims exist when that board is emptied.
    const auto first = runner.GroupSlot("preview", false);
    ASSERT_TRUE(first);
    Shot(runner, runner.SlotScreenPoint(first->x, first->y), "first.png");
    runner.Execute(app::PlayLevel{});
    runner.Execute(app::WaitSeconds{8});
    ASSERT_TRUE(runner.BoardIsIdle()) << "the next level's board has been laid";
    const auto group = runner.GroupSlot("preview", false);
    ASSERT_TRUE(group) << "the new board has a group";
    const engine::Vec2 at = runner.SlotScreenPoint(group->x, group->y);
    const engine::Vec2 away{4, 4};  // the corner, off the board

    const auto lit = Shot(runner, at, "lit.png");
    const auto unlit = Shot(runner, away, "unlit.png");
    EXPECT_GT(ChangedAround(lit, unlit, static_cast<int>(at.x), static_cast<int>(at.y), 30), 40)
        << "hovering the group draws nothing over it on the new board";

    runner.Execute(app::TapButton{"OnClickPause"});
    runner.Execute(app::WaitSeconds{1});
    const auto under = Shot(runner, at, "under-panel.png");
    EXPECT_TRUE(runner.DumpState().at("game").at("preview").empty()) << "the dump lists a group under the panel";
    const auto beside = Shot(runner, away, "beside-panel.png");
    EXPECT_LT(ChangedAround(under, beside, static_cast<int>(at.x), static_cast<int>(at.y), 30), 5)
        << "a group lights under the pause panel";
}

}  // namespace
}  // namespace gemfall::test
