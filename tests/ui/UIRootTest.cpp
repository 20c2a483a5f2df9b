// The panel host: opening, closing and waiting for panels, its start-up
// opening of the main menu, and its scene-file fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ErrorAlertCapture.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/RectTransform.h"
#include "services/GameUtils.h"
#include "ui/UIPanel.h"
#include "ui/UIRoot.h"

using namespace gemfall;
using engine::Node;
using engine::Ref;

namespace {

// A panel that, like the main menu, reports the end of its first frame unless told not to.
class UIRootProbePanel : public engine::SingleInstance<UIRootProbePanel, UIPanel> {
    GEMFALL_COMPONENT(UIRootProbePanel, UIPanel)
public:
    // Kept as a field so that a template can make its copies stay silent, which stands for a panel
    // that never becomes ready.
    bool reportsStartFinish = true;
    int starts = 0;
    // Shared by all copies and not reset between tests, so a test must compare it with a value it
    // took earlier.
    static inline int destroyed = 0;

protected:
    // Runs on the first frame after the panel is made, not inside Open. The report comes last and
    // is what fires a waiting callback.
    void Start() override {
        ++starts;
        if (reportsStartFinish) OnStartFinish();
    }
    void OnDestroy() override { ++destroyed; }
};

// The reflected field can be set in a scene file, and it is carried from the template into each
// copy. Without it a copy of the silent template would report like the others.
void UIRootProbePanel::Reflect(engine::TypeBuilder<UIRootProbePanel>& t) {
    t.Field("reportsStartFinish", &UIRootProbePanel::reportsStartFinish);
}
// A host can only copy components that are registered, so the probe has to be.
GEMFALL_REGISTER_COMPONENT(UIRootProbePanel)

// Not registered, so it cannot be copied.
class UnregisteredPart : public engine::Component {};

// Collects every call instead of keeping the last, so that a second, unwanted call is noticed. The
// callback holds a pointer to this object, which must outlive the panels that may still call it.
struct Calls {
    std::vector<std::pair<engine::Error, int>> got;
    StdCallback Callback() {
        return [this](const engine::Error& err, int res) { got.emplace_back(err, res); };
    }
};

// The flag is written only after the wait is over, so the caller can tell a suspended open from
// one that finished at once. It must outlive the task, which keeps just the pointer.
engine::Task<int> OpenThroughTaskify(Ref<UIRoot> host, PanelName name, bool* resumed) {
    engine::ArgList args{name};  // g++ 12 cannot take a braced list inside co_await
    // Open is looked up by its name in a string, so renaming the method has to be followed here by
    // hand.
    const int res = co_await GameUtils::Taskify(engine::TypeOf<UIRoot>(), "Open", host, std::move(args));
    *resumed = true;
    co_return res;
}

class UIRootTest : public ::testing::Test {
protected:
    UIRootTest() {
        canvas = Node::Create("Canvas", scene.Root());
        canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
        templatesNode = Node::Create("Templates", scene.Root());
        // Under an inactive parent the templates stay asleep, and their probes neither start nor
        // report.
        templatesNode->SetActive(false);
        mainTemplate = MakeTemplate("PanelMain", true);
        pauseTemplate = MakeTemplate("PanelPause", false);
        // This template is also inactive itself, so the tests can show that its copy is switched
        // on all the same.
        pauseTemplate->SetActive(false);

        host = Node::Create("UIRoot", scene.Root())->AddComponent<UIRoot>();
        // Its start-up opening of MAIN would get in the way; it has a test of its own.
        host->SetEnabled(false);
        host->canvasNode = canvas;
        // The host gets only these two names, so FAIL and END serve below as names without a
        // template.
        host->templates = {{PanelName::MAIN, mainTemplate}, {PanelName::PAUSE, pauseTemplate}};
    }

    Ref<Node> MakeTemplate(const std::string& name, bool reportsStartFinish) {
        auto node = Node::Create(name, templatesNode);
        node->AddComponent<UIRootProbePanel>()->reportsStartFinish = reportsStartFinish;
        // A child to look for in the copy, to show that the whole tree was copied and not just the
        // top node.
        Node::Create("Title", node);
        return node;
    }

    // Declared first and therefore destroyed last, after the references into it.
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    Ref<Node> canvas;
    Ref<Node> templatesNode;
    Ref<Node> mainTemplate;
    Ref<Node> pauseTemplate;
    Ref<UIRoot> host;
};

// One way of calling Open, with the number of callbacks expected at two moments. Both are total
// counts, so 1 and 1 means that no second call follows.
struct OpenCase {
    const char* what;
    PanelName name;
    bool openBefore;     // opened once without a callback, in the same frame
    int callsAtOnce;     // when Open returns
    int callsAfterward;  // after a few frames
    size_t copies;
};

class UIRootOpenCallback : public UIRootTest, public ::testing::WithParamInterface<OpenCase> {};

}  // namespace

TEST_P(UIRootOpenCallback, FiresOnceAtTheRightTime) {
    const OpenCase& c = GetParam();
    // Its first frame has not run yet, so the row with an open panel shows that being open is
    // enough; the host does not wait for the report.
    if (c.openBefore) host->Open(c.name);

    Calls calls;
    host->Open(c.name, calls.Callback());
    EXPECT_EQ(calls.got.size(), static_cast<size_t>(c.callsAtOnce));
    // The panel's start and its late report fall into these frames. For the row with an open panel
    // they must not fire the second callback again.
    scene.RunFrames(3);
    ASSERT_EQ(calls.got.size(), static_cast<size_t>(c.callsAfterward));
    for (const auto& [err, res] : calls.got) {
        EXPECT_FALSE(err);
        EXPECT_EQ(res, 0);
    }
    EXPECT_EQ(canvas->ChildCount(), c.copies);
    // The lookup must agree with the canvas: a panel is found exactly when a copy was made.
    EXPECT_EQ(static_cast<bool>(host->GetPanel(c.name)), c.copies == 1);
}

INSTANTIATE_TEST_SUITE_P(
    UIRootOpen, UIRootOpenCallback,
    ::testing::Values(
        OpenCase{"a new panel calls back when it reports its first frame", PanelName::MAIN, false, 0, 1, 1},
        OpenCase{"an open panel calls back at once and is not copied again", PanelName::MAIN, true, 1, 1, 1},
        OpenCase{"a name without a template calls back at once", PanelName::FAIL, false, 1, 1, 0},
        OpenCase{"a new panel that never reports never calls back", PanelName::PAUSE, false, 0, 0, 1}),
    [](const auto& paramInfo) { return "Case" + std::to_string(paramInfo.index); });

TEST_F(UIRootTest, ACopyIsActiveLastUnderTheCanvasAndAwakeWhenOpenReturns) {
    // Another child is placed first, so that being last under the canvas means something.
    const auto background = Node::Create("Background", canvas);
    host->Open(PanelName::MAIN);
    const auto main = host->GetPanel(PanelName::MAIN);
    ASSERT_TRUE(main);
    EXPECT_FALSE(main == mainTemplate);
    EXPECT_EQ(canvas->Children().back(), main);
    EXPECT_TRUE(main->ActiveInHierarchy());
    EXPECT_TRUE(main->Find("Title"));
    EXPECT_FALSE(mainTemplate->ActiveInHierarchy());  // the template stays as it was

    // The templates carry the same component but sleep, so the single instance must be the copy's.
    const auto probe = UIRootProbePanel::Instance();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->GetNode(), main);
    EXPECT_EQ(probe->starts, 0);  // first-frame code waits for the next frame

    host->Open(PanelName::PAUSE);
    const auto pause = host->GetPanel(PanelName::PAUSE);
    EXPECT_EQ(canvas->Children().back(), pause);
    EXPECT_TRUE(pause->ActiveInHierarchy());  // from a template that is inactive itself
    EXPECT_FALSE(pauseTemplate->ActiveSelf());

    // Opening an open panel neither copies nor moves it in the drawing order.
    host->Open(PanelName::MAIN);
    // Opening MAIN again leaves it between the background and the pause panel; it is not brought
    // to the front.
    EXPECT_EQ(canvas->Children(), (std::vector<Ref<Node>>{background, main, pause}));
    EXPECT_EQ(host->GetPanel(PanelName::MAIN), main);
    EXPECT_EQ(host->OpenPanels(), (std::vector<PanelName>{PanelName::MAIN, PanelName::PAUSE}));

    scene.RunFrame();
    EXPECT_EQ(probe->starts, 1);
}

TEST_F(UIRootTest, CloseDestroysWithinTheCallAndTheNextOpenBuildsAFreshCopy) {
    host->Open(PanelName::MAIN);
    host->Open(PanelName::PAUSE);
    scene.RunFrame();
    // Held across the close on purpose: the reference turns empty once its node is destroyed, and
    // that is checked without running a frame.
    const auto first = host->GetPanel(PanelName::MAIN);
    const auto pause = host->GetPanel(PanelName::PAUSE);
    // The counter runs on across tests, so only the difference from here counts.
    const int destroyedBefore = UIRootProbePanel::destroyed;

    host->Close(PanelName::MAIN);
    EXPECT_FALSE(first);
    EXPECT_EQ(UIRootProbePanel::destroyed, destroyedBefore + 1);
    EXPECT_EQ(canvas->Children(), std::vector<Ref<Node>>{pause});
    EXPECT_FALSE(host->GetPanel(PanelName::MAIN));
    EXPECT_EQ(host->OpenPanels(), std::vector<PanelName>{PanelName::PAUSE});

    // Neither a panel already closed nor a name without a template may destroy anything, so the
    // pause panel stays the only child.
    host->Close(PanelName::MAIN);  // not open: nothing happens
    host->Close(PanelName::FAIL);
    EXPECT_EQ(UIRootProbePanel::destroyed, destroyedBefore + 1);
    EXPECT_EQ(canvas->ChildCount(), 1u);

    Calls calls;
    host->Open(PanelName::MAIN, calls.Callback());
    const auto second = host->GetPanel(PanelName::MAIN);
    ASSERT_TRUE(second);
    EXPECT_EQ(canvas->Children().back(), second);
    const auto probe = second->GetComponent<UIRootProbePanel>();
    // The new copy begins from zero and its callback waits again, so nothing is left over from the
    // panel that was closed.
    EXPECT_EQ(probe->starts, 0);
    EXPECT_TRUE(calls.got.empty());
    scene.RunFrame();
    EXPECT_EQ(probe->starts, 1);  // its first-frame code ran again
    EXPECT_EQ(calls.got.size(), 1u);
}

TEST_F(UIRootTest, APanelDestroyedElsewhereCountsAsClosed) {
    host->Open(PanelName::MAIN);
    // Goes around the host, which must notice by itself that its panel is gone.
    Node::DestroyImmediate(host->GetPanel(PanelName::MAIN));
    EXPECT_TRUE(host->OpenPanels().empty());

    Calls calls;
    host->Open(PanelName::MAIN, calls.Callback());
    EXPECT_TRUE(host->GetPanel(PanelName::MAIN));
    // The destroyed panel no longer counts as open, so this opening waits for a new copy's report
    // instead of calling back at once.
    EXPECT_TRUE(calls.got.empty());
    EXPECT_EQ(canvas->ChildCount(), 1u);
}

TEST_F(UIRootTest, OpenThroughTaskifyResumesWhenThePanelReportsOrAtOnce) {
    bool resumed = false;
    // The task runs up to its first wait within this call, so the panel exists on return although
    // the task has not resumed.
    auto newPanel = OpenThroughTaskify(host, PanelName::MAIN, &resumed);
    EXPECT_TRUE(host->GetPanel(PanelName::MAIN));
    EXPECT_FALSE(resumed);
    scene.RunFrame();
    // Result may only be read from a finished task, so this check has to end the test if it fails.
    ASSERT_TRUE(newPanel.IsDone());
    EXPECT_EQ(newPanel.Result(), 0);

    for (const PanelName name : {PanelName::MAIN, PanelName::FAIL}) {  // open, and without a template
        bool again = false;
        auto t = OpenThroughTaskify(host, name, &again);
        EXPECT_TRUE(again) << ToString(name);
        EXPECT_TRUE(t.IsDone());
    }
    // Three openings leave a single copy: the second found MAIN open and the third had no
    // template.
    EXPECT_EQ(canvas->ChildCount(), 1u);
}

TEST_F(UIRootTest, ACopyThatCannotBeMadeIsReportedToTheCallbackOrAsAnAlert) {
    struct Case {
        const char* reason;
        std::function<void()> breakIt;
    };
    // The order matters. The canvas is put back before each row, but the part added to the
    // template stays, so a row placed after it would meet that error too.
    const std::vector<Case> cases = {
        {"no canvasNode", [this] { host->canvasNode = nullptr; }},
        {"not registered", [this] { mainTemplate->AddComponent<UnregisteredPart>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        host->canvasNode = canvas;
        c.breakIt();
        Calls calls;
        host->Open(PanelName::MAIN, calls.Callback());
        ASSERT_EQ(calls.got.size(), 1u);
        // The text is searched for the reason, so that a failure of some other kind does not pass
        // as the expected one.
        EXPECT_NE(calls.got[0].first.Message().find(c.reason), std::string::npos) << calls.got[0].first.Message();
        EXPECT_EQ(calls.got[0].second, SYSTEM_ERROR);

        // The same failure without a callback has nobody to tell, so it must surface as one alert.
        testing_support::ErrorAlertCapture alerts;
        host->Open(PanelName::MAIN);
        ASSERT_EQ(alerts.errors.size(), 1u);
        EXPECT_TRUE(alerts.errors[0].As<engine::InvalidOperationError>());

        // A failed copy leaves nothing behind: no panel that counts as open and no half-made child
        // under the canvas.
        EXPECT_FALSE(host->GetPanel(PanelName::MAIN));
        EXPECT_EQ(canvas->ChildCount(), 0u);
    }
}

TEST_F(UIRootTest, GetTemplateTakesTheFirstMatchAndCanvasSizeFollowsTheCanvasRectangle) {
    const auto other = MakeTemplate("OtherMain", true);
    // A second entry for a name that is already there must not replace or hide the first.
    host->templates.push_back({PanelName::MAIN, other});
    EXPECT_EQ(host->GetTemplate(PanelName::MAIN), mainTemplate);
    EXPECT_EQ(host->GetTemplate(PanelName::PAUSE), pauseTemplate);
    EXPECT_FALSE(host->GetTemplate(PanelName::END));

    EXPECT_EQ(host->GetPanelCanvasSize(), (engine::Vec2{1080, 1920}));
    // Changed after the first reading, to show that the size is read anew on each call and not
    // remembered.
    canvas->GetComponent<engine::RectTransform>()->SetSizeDelta({1080, 2340});
    EXPECT_EQ(host->GetPanelCanvasSize(), (engine::Vec2{1080, 2340}));
    // Without a canvas the size is zero, and the call still returns.
    host->canvasNode = nullptr;
    EXPECT_EQ(host->GetPanelCanvasSize(), (engine::Vec2{0, 0}));
}

namespace {

// TEMPLATES is a placeholder that SceneWith fills in, so the text is not valid JSON before that.
// The nodes and paths are spelled "Templates", which the case-sensitive search does not match.
constexpr const char* kUiScene = R"({
  "name": "UI",
  "children": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "sizeDelta": [1080, 2340]}],
     "children": [{"name": "Background"}]},
    {"name": "Templates", "active": false, "children": [
      {"name": "PanelMain", "components": [{"type": "UIRootProbePanel"}]},
      {"name": "PanelPause", "components": [{"type": "UIRootProbePanel", "reportsStartFinish": false}]}
    ]},
    {"name": "Host", "components": [{"type": "UIRoot", "canvasNode": "Canvas", "templates": TEMPLATES}]}
  ]
})";

// Panels are named by the numbers of PanelName, here 1 for MAIN and 3 for PAUSE, so renumbering
// that type would change what such a file means.
const std::string kGoodTemplates =
    R"([{"name": 1, "template": "Templates/PanelMain"}, {"name": 3, "template": "Templates/PanelPause"}])";

std::string SceneWith(const std::string& templates) {
    std::string text = kUiScene;
    // The 9 is the length of the word TEMPLATES and has to change together with it.
    text.replace(text.find("TEMPLATES"), 9, templates);
    return text;
}

}  // namespace

TEST(UIRootScene, FieldsComeFromTheSceneFileAndTheFirstFrameOpensMain) {
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    const auto prefab = engine::Prefab::FromText(SceneWith(kGoodTemplates), "UiScene");
    const auto ui = engine::Instantiate(prefab, scene.Root());
    const auto host = ui->Find("Host")->GetComponent<UIRoot>();
    ASSERT_TRUE(host);
    EXPECT_EQ(UIRoot::Instance(), host);
    // References point into the copy, not into the file's template tree.
    EXPECT_EQ(host->canvasNode, ui->Find("Canvas"));
    EXPECT_EQ(host->GetTemplate(PanelName::MAIN), ui->Find("Templates/PanelMain"));
    EXPECT_EQ(host->GetTemplate(PanelName::PAUSE), ui->Find("Templates/PanelPause"));
    EXPECT_EQ(host->GetPanelCanvasSize(), (engine::Vec2{1080, 2340}));
    // Loading alone opens nothing; the host opens its menu when it starts, on the first frame.
    EXPECT_TRUE(host->OpenPanels().empty());

    scene.RunFrame();
    EXPECT_EQ(host->OpenPanels(), std::vector<PanelName>{PanelName::MAIN});
    const auto main = host->GetPanel(PanelName::MAIN);
    ASSERT_TRUE(main);
    EXPECT_EQ(ui->Find("Canvas")->Children().back(), main);
    const auto probe = main->GetComponent<UIRootProbePanel>();
    // The menu is created during the host's first frame, so its own start falls into the next one.
    EXPECT_EQ(probe->starts, 0);
    scene.RunFrame();
    EXPECT_EQ(probe->starts, 1);

    Node::DestroyImmediate(ui);
    // Destroying the tree must also clear the shared instance, or a later scene would find a host
    // that is gone.
    EXPECT_FALSE(UIRoot::Instance());
}

TEST(UIRootScene, AMalformedTemplateEntryFailsTheLoadNamingTheField) {
    struct Case {
        std::string templates;
        std::string reason;
    };
    // Each row breaks one thing: a missing path, a missing name, a misspelled key, a name given as
    // text, a path that leads nowhere and an entry that is no object. The misspelled key is
    // reported as unknown, not as a missing "template".
    const std::vector<Case> cases = {
        {R"([{"name": 1}])", R"(needs "template")"},
        {R"([{"template": "Templates/PanelMain"}])", R"(needs "name")"},
        {R"([{"name": 1, "templates": "Templates/PanelMain"}])", "unknown key 'templates'"},
        {R"([{"name": "MAIN", "template": "Templates/PanelMain"}])", "name: expected an integer"},
        {R"([{"name": 1, "template": "Templates/Nowhere"}])", "does not resolve"},
        {R"([1])", "expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templates);
        try {
            (void)engine::Prefab::FromText(SceneWith(c.templates), "UiScene");
            // Reached only if nothing was thrown. The bad entry must already fail while the text
            // is read, so no copy is made here.
            ADD_FAILURE() << "loaded";
        } catch (const engine::PrefabError& e) {
            const std::string message = e.what();
            // Both parts are required: the field, to find the place in a scene file, and the
            // reason, to tell the rows apart.
            EXPECT_NE(message.find("field 'templates'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}
