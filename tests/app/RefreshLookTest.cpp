// The refresh's look on the real main scene, rendered frame by frame through
// the software device: every piece changes colour at once, so a clip that
// lights each piece up turns into a flash of the whole board. No frame of
// the refresh may brighten the board much beyond how it looks at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "MainSceneFixture.h"
#include "support/ReadPng.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "platform/render/RenderDevice.h"
#include "platform/util/Random.h"
#include "services/UserData.h"

namespace {

namespace fs = std::filesystem;
namespace app = gemfall::app;

struct Brightness {
    double mean = 0;        // Rec. 709 luma of the encoded values, 0..255
    double nearWhite = 0;   // share of pixels with a luma above 235
};

// The board area of a screenshot.
Brightness BrightnessOf(const fs::path& png, const engine::Rect& area) {
    const engine::PixelImage shot = testing_support::ReadPng(png);
    const int x0 = std::max(0, static_cast<int>(area.x)), y0 = std::max(0, static_cast<int>(area.y));
    const int x1 = std::min(shot.size.w, static_cast<int>(area.x + area.w));
    const int y1 = std::min(shot.size.h, static_cast<int>(area.y + area.h));
    double sum = 0;
    long count = 0, white = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Rgba8 p = shot.At(x, y);
            const double luma = 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
            sum += luma;
            ++count;
            if (luma > 235) ++white;
        }
    if (count == 0) return {};
    return {sum / static_cast<double>(count), static_cast<double>(white) / static_cast<double>(count)};
}

class RefreshLook : public gemfall::testing::MainSceneFixture {};

TEST_F(RefreshLook, NoFrameOfTheRefreshBrightensTheBoardFarBeyondItsRestingLook) {
    // How far a frame may lift the board's mean luma (0..255) and its share of
    // near-white pixels over the board at rest. A white overlay on every piece
    // lifted the mean by 38 and the near-white share by 11 points; the
    // crossfade moves them by 5 and less than 1.
    constexpr double kMaxMeanRise = 12;
    constexpr double kMaxNearWhiteRise = 0.04;

    gemfall::testing::WriteSave(dir_, gemfall::testing::LevelThreeUnderWay());
    gemfall::UserData::SetInstance(nullptr);
    engine::RandomService::Seed(2026);
    app::Options options;
    options.headless = true;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.dataDir = (dir_ / "data").string();
    options.screenshot = (dir_ / "unused.png").string();  // asks for the picture device
    app::HeadlessRunner runner(options);
    for (const auto& line : app::ParseScript(gemfall::testing::kContinueLevelThree, "continue"))
        runner.Execute(line.command);
    runner.Execute(app::WaitIdle{10});

    const auto before = runner.DumpState().at("game").at("rows");
    const auto columns = before.at(0).size(), rows = before.size();
    ASSERT_GE(columns, 2u);
    ASSERT_GE(rows, 2u);
    // The board area: the slot centres' span, half a slot wider on every side.
    const engine::Vec2 bottomLeft = runner.SlotScreenPoint(0, 0);
    const engine::Vec2 topRight =
        runner.SlotScreenPoint(static_cast<int>(columns) - 1, static_cast<int>(rows) - 1);
    const float pitch = (topRight.x - bottomLeft.x) / static_cast<float>(columns - 1);
    const engine::Rect board{bottomLeft.x - pitch / 2, topRight.y - pitch / 2, topRight.x - bottomLeft.x + pitch,
                             bottomLeft.y - topRight.y + pitch};

    runner.Execute(app::Screenshot{(dir_ / "rest.png").string()});
    const Brightness rest = BrightnessOf(dir_ / "rest.png", board);
    ASSERT_GT(rest.mean, 0);

    runner.Execute(app::TapButton{"OnClickRefresh"});
    Brightness peak = rest;
    int busyFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        const bool busy = !runner.BoardIsIdle();
        if (!busy && busyFrames > 0) break;
        busyFrames += busy ? 1 : 0;
        const fs::path shot = dir_ / ("frame" + std::to_string(frame) + ".png");
        runner.Execute(app::Screenshot{shot.string()});
        const Brightness b = BrightnessOf(shot, board);
        peak.mean = std::max(peak.mean, b.mean);
        peak.nearWhite = std::max(peak.nearWhite, b.nearWhite);
        fs::remove(shot);
        runner.Execute(app::WaitFrames{1});
    }
    ASSERT_GE(busyFrames, 10) << "the pieces played their recolour clip";
    EXPECT_NE(runner.DumpState().at("game").at("rows"), before) << "the refresh swapped colours";
    EXPECT_LE(peak.mean - rest.mean, kMaxMeanRise) << "resting mean " << rest.mean << ", brightest " << peak.mean;
    EXPECT_LE(peak.nearWhite - rest.nearWhite, kMaxNearWhiteRise)
        << "near-white at rest " << rest.nearWhite << ", at most " << peak.nearWhite;
}

}  // namespace
