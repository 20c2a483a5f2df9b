// The tip host: a new popup per Open with its arguments, closing at once, and
// its scene-file fields.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/async/Error.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "ui/TipsBase.h"
#include "ui/TipsRoot.h"

using namespace gemfall;
using engine::Node;
using engine::Ref;

namespace {

// Records what it was handed and whether it was already set up by then.
class TipsRootProbeTip : public TipsBase {
    GEMFALL_COMPONENT(TipsRootProbeTip, TipsBase)
public:
    // One entry for each OnInit call, so its size tells how often the tip was set up and its
    // entries tell with what.
    std::vector<std::vector<std::any>> inits;
    bool awakeAtInit = false;
    bool awake = false;

    void OnInit(const std::vector<std::any>& args) override {
        inits.push_back(args);
        // Copies the flag as it stands during the call. It stays false if OnInit comes before
        // Awake, even though Awake runs later.
        awakeAtInit = awake;
    }

protected:
    void Awake() override { awake = true; }
};

// The probe has no fields to read from a scene file, so there is nothing to describe here.
void TipsRootProbeTip::Reflect(engine::TypeBuilder<TipsRootProbeTip>&) {}
// Registration lets a prefab name this type in its text, as the scene-file test at the end does.
GEMFALL_REGISTER_COMPONENT(TipsRootProbeTip)

class TipsRootTest : public ::testing::Test {
protected:
    TipsRootTest() {
        canvas = Node::Create("Tips", scene.Root());
        templatesNode = Node::Create("Templates", scene.Root());
        templatesNode->SetActive(false);
        advTemplate = Node::Create("TipsAdv", templatesNode);
        // This template is switched off itself, while the reward template is hidden just by its
        // parent. A popup copied from either one has to come out active.
        advTemplate->SetActive(false);
        advTemplate->AddComponent<TipsRootProbeTip>();
        rewardTemplate = Node::Create("TipsReward", templatesNode);
        rewardTemplate->AddComponent<TipsRootProbeTip>();
        host = Node::Create("TipsRoot", scene.Root())->AddComponent<TipsRoot>();
        host->canvasNode = canvas;
        // The fields are filled by hand here; the scene-file test covers reading them from text.
        host->templates = {{TipsName::ADV, advTemplate}, {TipsName::REWARD, rewardTemplate}};
    }

    static Ref<TipsRootProbeTip> ProbeOf(const Ref<Node>& tip) { return tip->GetComponent<TipsRootProbeTip>(); }

    // Declared before the node handles, so it outlives them when the fixture is destroyed.
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<Node> canvas;
    Ref<Node> templatesNode;
    Ref<Node> advTemplate;
    Ref<Node> rewardTemplate;
    Ref<TipsRoot> host;
};

}  // namespace

TEST_F(TipsRootTest, EveryOpenMakesANewActivePopupThatGetsItsArgumentsOnce) {
    // The enum travels as a plain int, and the table below expects its value: 2 for this notice
    // and 0 for the next.
    const auto first = host->Open(TipsName::ADV, {static_cast<int>(Tips::MEI_KAN_WAN)});
    const auto second = host->Open(TipsName::ADV, {static_cast<int>(Tips::ZAN_SHI_WU)});
    const auto reward = host->Open(TipsName::REWARD, {std::string("stars"), 3});
    // Two opens of the same name give two separate nodes, and the canvas keeps all three in the
    // order they were opened.
    EXPECT_EQ(canvas->Children(), (std::vector<Ref<Node>>{first, second, reward}));
    // The copy carries the template's own name, with nothing added to it.
    EXPECT_EQ(first->Name(), "TipsAdv");
    EXPECT_EQ(reward->Name(), "TipsReward");

    struct Expect {
        Ref<Node> tip;
        std::vector<std::any> args;
    };
    for (const auto& [tip, args] :
         std::vector<Expect>{{first, {2}}, {second, {0}}, {reward, {std::string("stars"), 3}}}) {
        EXPECT_TRUE(tip->ActiveInHierarchy());
        const auto probe = ProbeOf(tip);
        // No frame has run since Open, so Awake must have happened inside Open, ahead of OnInit.
        EXPECT_TRUE(probe->awakeAtInit);
        ASSERT_EQ(probe->inits.size(), 1u);
        ASSERT_EQ(probe->inits[0].size(), args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            // std::any has no equality operator, so values are compared by their type. The pointer
            // form gives null for a value that is not an int, and the value is then taken as a
            // string. The by-value casts throw if the probe received another type, which also
            // fails the test.
            if (const auto* n = std::any_cast<int>(&args[i]))
                EXPECT_EQ(std::any_cast<int>(probe->inits[0][i]), *n);
            else
                EXPECT_EQ(std::any_cast<std::string>(probe->inits[0][i]), std::any_cast<std::string>(args[i]));
        }
    }
    EXPECT_FALSE(advTemplate->ActiveSelf());  // the template is left as it was
    // The arguments went to the copy; the template's own component was never initialised.
    EXPECT_TRUE(ProbeOf(advTemplate)->inits.empty());

    scene.RunFrames(2);
    EXPECT_EQ(ProbeOf(first)->inits.size(), 1u);  // once, not again on its first frame
}

TEST_F(TipsRootTest, CloseDestroysThatTipAtOnce) {
    // Open also works without arguments.
    const auto first = host->Open(TipsName::ADV);
    const auto second = host->Open(TipsName::ADV);
    host->Close(first);
    // No frame has run since Close, so the handle turns false at once and not at the end of a
    // frame.
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(canvas->Children(), std::vector<Ref<Node>>{second});
    host->Close(second);
    EXPECT_EQ(canvas->ChildCount(), 0u);
}

TEST_F(TipsRootTest, AnOpenThatCannotShowATipThrowsAndShowsNothing) {
    const auto bare = Node::Create("TipsBare", templatesNode);
    // Gives NONE a template that exists but carries no TipsBase, so that this lookup succeeds and
    // the missing component is what stops the open.
    host->templates.push_back({TipsName::NONE, bare});
    struct Case {
        TipsName name;
        bool withCanvas;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {static_cast<TipsName>(7), true, "no template"},
        {TipsName::ADV, false, "no canvasNode"},
        {TipsName::NONE, true, "has no TipsBase"},
    };
    // Each case takes away one thing Open needs: a template for the name, a canvas to put the
    // popup on, or the component that takes the arguments.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Set anew for every case, so the missing canvas of the second case does not also cause
        // the failure of the third.
        host->canvasNode = c.withCanvas ? canvas : nullptr;
        try {
            (void)host->Open(c.name);
            ADD_FAILURE() << "opened";
        } catch (const engine::InvalidOperationError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // A failed open must leave no half-made popup behind on the canvas.
        EXPECT_EQ(canvas->ChildCount(), 0u);
    }
}

TEST(TipsRootScene, FieldsComeFromTheSceneFile) {
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    // The template names are given as enum numbers, 1 for ADV and 2 for REWARD. Node paths start
    // at the prefab's root: the host's "Tips" is the root's child of that name, not a child of
    // Host.
    const auto prefab = engine::Prefab::FromText(R"({
      "name": "UI",
      "children": [
        {"name": "Tips"},
        {"name": "Templates", "active": false, "children": [
          {"name": "TipsAdv", "components": [{"type": "TipsRootProbeTip"}]},
          {"name": "TipsReward", "components": [{"type": "TipsBase"}]}
        ]},
        {"name": "Host", "components": [{"type": "TipsRoot", "canvasNode": "Tips", "templates": [
          {"name": 1, "template": "Templates/TipsAdv"}, {"name": 2, "template": "Templates/TipsReward"}]}]}
      ]
    })",
                                                 "TipsScene");
    const auto ui = engine::Instantiate(prefab, scene.Root());
    // The host can be reached through Instance as soon as the prefab is instantiated, before a
    // frame has run.
    const auto host = TipsRoot::Instance();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetNode(), ui->Find("Host"));
    EXPECT_EQ(host->GetTemplate(TipsName::ADV), ui->Find("Templates/TipsAdv"));
    EXPECT_EQ(host->GetTemplate(TipsName::REWARD), ui->Find("Templates/TipsReward"));
    // Asking for a name without a template gives a null handle, where Open throws for the same
    // lack.
    EXPECT_FALSE(host->GetTemplate(TipsName::NONE));

    const auto tip = host->Open(TipsName::ADV, {1});
    EXPECT_EQ(tip->Parent(), ui->Find("Tips"));
    EXPECT_EQ(tip->GetComponent<TipsRootProbeTip>()->inits.size(), 1u);
}
