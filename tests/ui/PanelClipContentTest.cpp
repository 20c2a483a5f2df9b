// The panels' authored enter clips: each highlight sweep and each tint flash
// finds its image in the shipped prefab, shows while its clip plays, and leaves
// the image as authored (no sweep, white tint) once the clip has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/time/Clock.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/ui/Image.h"

namespace {

enum class Effect { Sweep, Flash };

// One effect to check. The prefab and clip paths are relative to the asset root that SetUp sets,
// and several cases may share a clip because each looks at a different image.
struct Case {
    const char* prefab;
    const char* clip;
    const char* image;  // from the prefab's root
    Effect effect;
    double start;  // of its clip, in seconds
};

class PanelClipContentTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { engine::Resources::SetRoot(GEMFALL_TEST_ASSETS); }
    engine::Scene scene{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
};

// Plays one clip on a fresh copy of its panel and looks at the image twice: shortly after the
// effect starts, and after the clip is over.
TEST_P(PanelClipContentTest, TheEffectShowsWhileItsClipPlaysAndLeavesTheImageAsAuthored) {
    const Case& c = GetParam();
    const auto panel = engine::Instantiate(engine::Prefab::Load(c.prefab), scene.Root());
    const auto director = panel->GetComponent<engine::Director>();
    ASSERT_TRUE(director);
    const auto node = panel->Find(c.image);
    ASSERT_TRUE(node) << c.image;
    const auto image = node->GetComponent<engine::Image>();
    ASSERT_TRUE(image);
    const auto clip = engine::TimelineAsset::Load(c.clip);
    director->Play(clip);
    // Looks 0.15 s into the effect, so a sweep starting at 0.5 is checked at 0.65. An effect that
    // is moved in the timeline needs its start changed in the table below.
    scene.RunFor(c.start + 0.15);
    if (c.effect == Effect::Sweep) {
        EXPECT_EQ(image->material.GetInt("_Enabled"), 1) << "the sweep runs";
    } else {
        // Blue must drop while red stays full, so merely darkening the picture to grey would not
        // pass.
        EXPECT_LT(image->color.b, 0.9f) << "the flash tints the picture";
        EXPECT_EQ(image->color.r, 1.0f);
    }
    // This run alone is longer than the whole clip, so the clip is past its end whatever the start
    // was.
    scene.RunFor(clip->Duration() + 0.5);
    EXPECT_FALSE(director->HasValidRun());
    // Both resting values are checked for both effects, so a flash may not leave a sweep on, nor a
    // sweep a tint.
    EXPECT_EQ(image->material.GetInt("_Enabled"), 0) << "no sweep left on the image";
    EXPECT_EQ(image->color, (engine::Color{1, 1, 1, 1})) << "the tint is back to white";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelClipContentTest,
    ::testing::Values(
        Case{"Prefabs/Panels/PanelMain", "Timelines/PanelMainEnter", "Title/Logo", Effect::Sweep, 0.5},
        Case{"Prefabs/Panels/PanelMain", "Timelines/PanelMainEnter", "Buttons/Start", Effect::Sweep, 0.85},
        Case{"Prefabs/Panels/PanelAward", "Timelines/PanelAward/PanelEnter", "Dialog/Ribbon", Effect::Sweep, 0.35},
        Case{"Prefabs/Panels/PanelAward", "Timelines/PanelAward/PanelEnter", "Dialog/Collect", Effect::Sweep, 0.7},
        Case{"Prefabs/Panels/PanelAward", "Timelines/PanelAward/PanelEnter", "Dialog/Award/Icon", Effect::Flash, 0.3},
        Case{"Prefabs/Panels/PanelAward", "Timelines/PanelAward/PanelEnter", "Dialog/Double/Icon", Effect::Flash, 0.75},
        Case{"Prefabs/Panels/PanelSignIn", "Timelines/PanelSignIn/PanelEnter", "Dialog/Ribbon", Effect::Sweep, 0.35},
        Case{"Prefabs/Panels/PanelSignIn", "Timelines/PanelSignIn/PanelEnter", "Dialog/Collect", Effect::Sweep, 0.7},
        Case{"Prefabs/Panels/PanelSignIn", "Timelines/PanelSignIn/PanelEnter", "Dialog/Double/Icon", Effect::Flash,
             0.9}),
    [](const ::testing::TestParamInfo<Case>& paramInfo) {
        std::string name = std::string(paramInfo.param.clip).substr(10) + "_" + paramInfo.param.image;
        for (char& ch : name)
            if (ch == '/') ch = '_';
        return name;
    });

}  // namespace
