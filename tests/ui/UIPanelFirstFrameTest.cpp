// The panels that show the player's data (the fail, award, video offer and
// game end panels) opened over the headless main scene in the middle of a
// frame, as the game's flows open them. Watched at the canvas pass frame by
// frame: a panel is either not drawn or drawn with its data, never with its
// template's, and once on screen it stays there while it fades in.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiTestSupport.h"
#include "app/HeadlessRunner.h"
#include "app/MainSceneFixture.h"
#include "board/GameScore.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/UserData.h"
#include "ui/UIPanelAward.h"
#include "ui/UIPanelAwardAd.h"
#include "ui/UIPanelEnd.h"
#include "ui/UIPanelFail.h"
#include "ui/UIRoot.h"

namespace gemfall::test {

// Sits on a panel's root and reports each time the canvas pass draws it, which
// the pass does only while the panel's opacity is above 0.
class PanelDrawProbe : public engine::Graphic {
    // Gives the probe its component type; the empty Reflect and the registration below complete
    // what AddComponent needs, and there are no fields to describe.
    GEMFALL_COMPONENT(PanelDrawProbe, engine::Graphic)
public:
    // Static, because the probes that report are copies made when a panel is created from its
    // template, and a test has no hold on them beforehand. It is empty outside a recording, and
    // Draw then does nothing.
    static inline std::function<void(const engine::Node&, float)> onDraw;

    // Puts nothing on the device; it only passes on the node and the opacity the pass is using.
    void Draw(engine::RenderDevice&, const engine::GraphicDrawContext& ctx) override {
        if (onDraw) onDraw(*NodePtr(), ctx.alpha);
    }
};
void PanelDrawProbe::Reflect(engine::TypeBuilder<PanelDrawProbe>&) {}
GEMFALL_REGISTER_COMPONENT(PanelDrawProbe)

namespace {

// A missing label reads as an empty text, so a comparison with the expected value fails without
// following a null reference.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    return label ? label->GetText() : "";
}

// Both a missing image and an image without a sprite give an empty name.
std::string IconOf(const engine::Ref<engine::Image>& image) {
    return image && image->Sprite() ? image->Sprite()->name : "";
}

// Indexed by the enum's value, so the names must stay in the order of ITEM_TYPE; a type beyond the
// fourth would read past the array.
std::string IconOf(ITEM_TYPE type) {
    static const char* const names[] = {"icon_star", "icon_brush", "icon_hammer", "icon_refresh"};
    return names[static_cast<int>(type)];
}

// Looks at the node's own switch only, so a hidden parent does not count.
bool Shown(const engine::Ref<engine::Node>& node) {
    return node && node->ActiveSelf();
}

// Runs the whole main scene in a headless runner and adds a canvas pass, so that what would reach
// the screen can be watched frame by frame. Probes placed on the four panel templates report
// through PanelDrawProbe::onDraw.
class UIPanelFirstFrameTest : public gemfall::testing::MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        // The store in the fixture's own directory is in place before the runner starts the game,
        // and the old user data is dropped so that nothing carries over from an earlier test.
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(dir_ / "prefs.json"));
        UserData::SetInstance(nullptr);
        app::Options o;
        o.headless = true;
        o.windowWidth = 540;
        o.windowHeight = 960;
        runner = std::make_unique<app::HeadlessRunner>(o);
        // The scene and the UI root are fetched only after these frames, once the main scene is
        // running.
        runner->Execute(app::WaitFrames{3});
        scene = engine::Scene::Current();
        ui = UIRoot::Instance();
        ASSERT_TRUE(scene && ui);
        for (const PanelName name : {PanelName::FAIL, PanelName::AWARD, PanelName::AWARD_AD, PanelName::END}) {
            const auto tmpl = ui->GetTemplate(name);
            ASSERT_TRUE(tmpl) << ToString(name);
            // Added to the template and not to an open panel, so each panel made from it has its
            // probe from the very first draw. It takes no raycasts, as it would otherwise lie over
            // the panel's buttons.
            tmpl->AddComponent<PanelDrawProbe>()->SetRaycastTarget(false);
        }
        // Headless runs draw nothing unless asked for pictures; this pass stands in for the screen's.
        scene->AddHook(engine::FramePhase::Render, [this] { scene->Service<engine::CanvasRenderer>().Draw(device); });
    }
    void TearDown() override {
        // A failed assertion can leave the test with the callback still set and pointing at dead
        // local variables, so it is cleared before the runner is taken down.
        PanelDrawProbe::onDraw = nullptr;
        // The runner goes while the test's store and user data are still there for anything the
        // scene does as it shuts down.
        runner.reset();
        engine::KeyValueStore::SetDefault(nullptr);
        UserData::SetInstance(nullptr);
        MainSceneFixture::TearDown();
    }

    std::unique_ptr<app::HeadlessRunner> runner;
    // Borrowed from the runner's application and not owned here; it must not be used after runner
    // is reset.
    engine::Scene* scene = nullptr;
    engine::Ref<UIRoot> ui;
    ui_test::RecordingDevice device{{540, 960}};
};

TEST_F(UIPanelFirstFrameTest, APanelOpenedMidFrameIsNeverDrawnWithItsTemplatesContent) {
    const auto fail = [] { return UIPanelFail::Instance(); };
    const auto award = [] { return UIPanelAward::Instance(); };
    const auto offer = [] { return UIPanelAwardAd::Instance(); };
    const auto end = [] { return UIPanelEnd::Instance(); };
    // A finished game of level 7 whose score is not the best one.
    const auto lostGame = [] {
        GameScore::Instance()->SetGameLevel(7);
        GameScore::Instance()->SetScore(4321);
        UserData::Instance().SetHighestScore(5000);
    };
    const auto endShowsTheGame = [end] {
        return end() && TextOf(end()->score) == "4,321" && TextOf(end()->highestScore) == "5,000" &&
               TextOf(end()->numRewardStar) == "x7";
    };

    struct Case {
        const char* name;
        PanelName panel;
        std::function<void()> prepare;    // between frames
        std::function<void()> open;       // within a frame
        std::function<bool()> showsData;  // read when the panel is drawn
    };
    const std::vector<Case> cases = {
        {"fail, free revive", PanelName::FAIL, [] { UserData::Instance().SetReviveCount(0); },
         [this] { ui->Open(PanelName::FAIL); },
         [fail] { return fail() && !Shown(fail()->reviveGold) && Shown(fail()->reviveVideo); }},
        {"fail, third revive", PanelName::FAIL,
         [] {
             UserData::Instance().SetReviveCount(2);
             UserData::Instance().SetStarNum(30);
         },
         [this] { ui->Open(PanelName::FAIL); },
         [fail] {
             return fail() && Shown(fail()->reviveGold) && TextOf(fail()->goldNum) == "12" &&
                    !Shown(fail()->reviveVideo);
         }},
        {"award", PanelName::AWARD, [] {}, [this] { ui->Open(PanelName::AWARD); },
         [award] {
             return award() && award()->extraInfo.size() == 2 &&
                    IconOf(award()->extra2Spr) == IconOf(award()->extraInfo[1].type);
         }},
        {"video offer", PanelName::AWARD_AD, [] {},
         [this, offer] {
             ui->Open(PanelName::AWARD_AD);
             offer()->setAwardData({{ITEM_TYPE::STAR, 1}, {ITEM_TYPE::REFRESH, 1}}, {});
         },
         [offer] {
             return offer() && IconOf(offer()->itemASpr) == "icon_star" && IconOf(offer()->itemBSpr) == "icon_refresh";
         }},
        {"game end", PanelName::END, lostGame, [this] { ui->Open(PanelName::END); }, endShowsTheGame},
        {"game end after giving up", PanelName::END,
         [this, lostGame] {
             lostGame();
             UserData::Instance().SetReviveCount(1);
             ui->Open(PanelName::FAIL);
             runner->Execute(app::WaitSeconds{1.0});
         },
         [fail] { fail()->OnClickClose(); }, endShowsTheGame},
    };
    // The phases a flow resumes in after the frame's starts have run.
    const std::vector<std::pair<engine::FramePhase, const char*>> phases = {
        {engine::FramePhase::Tweens, "tweens"},
        {engine::FramePhase::Timelines, "timelines"},
        {engine::FramePhase::Late, "late"},
    };

    struct Seen {
        std::uint64_t frame;
        float alpha;
        bool showsData;
    };
    for (const auto& [phase, phaseName] : phases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", opened in the " + phaseName + " phase");
            c.prepare();
            std::vector<Seen> seen;
            PanelDrawProbe::onDraw = [&](const engine::Node& node, float alpha) {
                if (&node == ui->GetPanel(c.panel).Get()) seen.push_back({scene->Frame(), alpha, c.showsData()});
            };
            bool opened = false;
            const auto hook = scene->AddHook(phase, [&] {
                if (!std::exchange(opened, true)) c.open();
            });
            runner->Execute(app::WaitSeconds{1.5});
            scene->RemoveHook(hook);
            PanelDrawProbe::onDraw = nullptr;

            ASSERT_TRUE(ui->GetPanel(c.panel));
            ASSERT_FALSE(seen.empty()) << "never drawn";
            EXPECT_FLOAT_EQ(seen.back().alpha, 1.0f) << "faded in to the end";
            for (size_t i = 0; i < seen.size(); ++i) {
                EXPECT_TRUE(seen[i].showsData) << "drawn at opacity " << seen[i].alpha << " in frame " << seen[i].frame
                                               << " without the player's data";
                if (i == 0) continue;
                EXPECT_EQ(seen[i].frame, seen[i - 1].frame + 1) << "off the screen after frame " << seen[i - 1].frame;
                EXPECT_GE(seen[i].alpha, seen[i - 1].alpha) << "fainter in frame " << seen[i].frame;
            }
            ui->Close(c.panel);
        }
    }
}

}  // namespace
}  // namespace gemfall::test
