// The timeline preview: its flags, and the contact sheet it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/TimelinePreview.h"
#include "platform/app/Screen.h"
#include "platform/content/Resources.h"
#include "platform/timeline/TimelineAsset.h"

using namespace gemfall::app;
namespace fs = std::filesystem;

namespace {

// Width and height from a PNG's header; none when it is not a PNG.
std::optional<engine::SizeI> PngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> h(24);
    if (!in.read(reinterpret_cast<char*>(h.data()), 24)) return std::nullopt;
    if (h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return std::nullopt;
    const auto be = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
                                (std::uint32_t{h[at + 2]} << 8) | h[at + 3]);
    };
    return engine::SizeI{be(16), be(20)};
}

class TimelinePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directory, which TearDown deletes whole.
        dir_ = fs::temp_directory_path() / ("gemfall-preview-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::Screen::Reset();
    }
    // Leaves the prefab and the step as Options has them; a test that needs others overwrites them
    // in the result.
    Options PreviewOf(const std::string& timeline) const {
        Options o;
        o.headless = true;
        o.previewTimeline = timeline;
        o.out = (dir_ / "sheet.png").string();
        return o;
    }
    fs::path dir_;
};

TEST_F(TimelinePreviewTest, FlagsParseAndNeedHeadlessAndAnOutput) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string timeline, prefab;
        double step;
    };
    // Refused rows leave out the last three fields, which are then empty or 0 and are not
    // compared, as the loop moves on once it has seen an error text.
    const std::vector<Case> cases = {
        {{"--headless", "--preview-timeline", "BubbleHint", "--out", "s.png"}, true, "BubbleHint", "Prefabs/Bubble",
         1.0 / 30},
        {{"--headless", "--preview-timeline", "X", "--preview-prefab", "Prefabs/Other", "--preview-step", "0.05",
          "--out", "s.png"},
         true, "X", "Prefabs/Other", 0.05},
        {{"--preview-timeline", "X", "--out", "s.png"}, false},        // no --headless
        {{"--headless", "--preview-timeline", "X"}, false},            // no --out
        {{"--headless", "--out", "s.png"}, false},                     // --out alone
        {{"--headless", "--preview-timeline", "X", "--out", "s.png", "--preview-step", "0"}, false},
        {{"--headless", "--preview-timeline", "--out", "s.png"}, false},  // missing name
    };
    for (const auto& c : cases) {
        const auto r = ParseCommandLine(c.args);
        // An ASSERT, since the options are dereferenced below when the row expects success.
        ASSERT_EQ(r.options.has_value(), c.ok) << c.args.size() << " args: " << r.error;
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        EXPECT_EQ(r.options->previewTimeline, c.timeline);
        EXPECT_EQ(r.options->previewPrefab, c.prefab);
        EXPECT_DOUBLE_EQ(r.options->previewStep, c.step);
        EXPECT_EQ(r.options->out, "s.png");
    }
    EXPECT_NE(HelpText().find("--preview-timeline"), std::string::npos);
}

TEST_F(TimelinePreviewTest, SheetsHaveEightCellsARowAndAsManyRowsAsNeeded) {
    const auto one = TimelinePreview::SheetSize(1);
    EXPECT_EQ(TimelinePreview::SheetSize(8), one);
    const auto two = TimelinePreview::SheetSize(9);
    EXPECT_EQ(two.w, one.w);
    // SheetSize(0) is the height with no rows, so the right side is what one row adds. The ninth
    // frame starts a second row, which must add exactly the same and leave the width alone.
    EXPECT_EQ(two.h - one.h, one.h - TimelinePreview::SheetSize(0).h);
    EXPECT_GE(one.w, TimelinePreview::kColumns * TimelinePreview::kCell);
    EXPECT_GE(one.h, TimelinePreview::kCell + TimelinePreview::kLabel);
}

TEST_F(TimelinePreviewTest, CapturesTheWholeTimelineAtTheFixedStepAndWritesThePng) {
    Options o = PreviewOf("BubbleEliminateFrag");
    o.previewStep = 0.05;
    TimelinePreview preview(o);
    const auto frames = preview.Capture();
    const double duration = engine::TimelineAsset::Load("Timelines/BubbleEliminateFrag")->Duration();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front().time, 0);
    EXPECT_GE(frames.back().time, duration);
    // The end may fall between two steps, so the last frame can lie past it, but by no more than
    // two steps: with 0.05 that is 0.1 s.
    EXPECT_LE(frames.back().time, duration + 2 * o.previewStep);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i].time - frames[i - 1].time, 0.05, 1e-9);
    for (const auto& f : frames) {
        EXPECT_EQ(f.pixels.size, (engine::SizeI{TimelinePreview::kCell, TimelinePreview::kCell}));
    }
    // The piece is drawn at the cell's centre at first, and the burst has removed it by the end.
    const auto centre = [](const TimelinePreview::Frame& f) {
        return f.pixels.At(TimelinePreview::kCell / 2, TimelinePreview::kCell / 2);
    };
    // Only the middle pixel of the first and last frames is compared, so the test needs a clip
    // that changes the picture there.
    EXPECT_NE(centre(frames.front()), centre(frames.back()));
    EXPECT_EQ(frames.back().aniResult, 0);  // the player reported the end

    ASSERT_EQ(preview.Run(), 0);
    // The sheet must have room for as many frames as Capture returned above. PngSize gives none
    // for a missing or foreign file, and none equals no size, so that fails here too.
    EXPECT_EQ(PngSize(o.out), TimelinePreview::SheetSize(static_cast<int>(frames.size())));
}

TEST_F(TimelinePreviewTest, AnUnknownTimelineOrPrefabFailsWithoutWritingASheet) {
    Options unknownClip = PreviewOf("NoSuchTimeline");
    Options unknownPrefab = PreviewOf("BubbleHint");
    unknownPrefab.previewPrefab = "Prefabs/NoSuchPrefab";
    // Each entry has one thing wrong: the first an unknown clip, the second a known clip on an
    // unknown prefab. Both name the same output file, so a sheet left by either would be noticed.
    for (const auto& o : {unknownClip, unknownPrefab}) {
        EXPECT_EQ(TimelinePreview(o).Run(), 1) << o.previewTimeline << " on " << o.previewPrefab;
        EXPECT_FALSE(fs::exists(o.out));
    }
}

}  // namespace
