/*
 * Checks what Instantiate makes of a node tree: which references follow the copy, when Awake and
 * Start run, and which components it refuses. Data travels through reflected fields, filled from a
 * prefab's JSON or set by hand and then carried over to the copy. The test components write their
 * notifications to one shared list, which the fixture empties before each test and the tests
 * compare after each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Error.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {
// Global because the loader and Instantiate create the components themselves, which leaves a test
// no chance to hand them a list.
std::vector<std::string> g_events;

// Records its notifications, with what its fields held at Awake.
class CpLife : public Component {
    GEMFALL_COMPONENT(CpLife, Component)
public:
    std::string label;
    Ref<Node> peer;
    std::vector<Ref<Node>> peers;
    Ref<CpLife> buddy;

protected:
    void Awake() override {
        g_events.push_back("Awake " + NodePtr()->Name() + " label=" + label + " peer=" + (peer ? peer->Name() : "-"));
    }
    void Start() override { g_events.push_back("Start " + NodePtr()->Name()); }
};
void CpLife::Reflect(TypeBuilder<CpLife>& t) {
    t.Field("label", &CpLife::label)
        .Field("peer", &CpLife::peer)
        .Field("peers", &CpLife::peers)
        .Field("buddy", &CpLife::buddy);
}
GEMFALL_REGISTER_COMPONENT(CpLife)

class CpBase : public Component {
    GEMFALL_COMPONENT(CpBase, Component)
public:
    int baseValue = 0;
};
void CpBase::Reflect(TypeBuilder<CpBase>& t) {
    t.Field("baseValue", &CpBase::baseValue);
}
GEMFALL_REGISTER_COMPONENT(CpBase)

class CpDerived : public CpBase {
    GEMFALL_COMPONENT(CpDerived, CpBase)
public:
    std::string own;
};
void CpDerived::Reflect(TypeBuilder<CpDerived>& t) {
    // Lists only the class's own field; baseValue still loads and copies, by way of the base named
    // in GEMFALL_COMPONENT.
    t.Field("own", &CpDerived::own);
}
GEMFALL_REGISTER_COMPONENT(CpDerived)

// Copies the prefab it holds during its Update.
class CpSpawner : public Component {
    GEMFALL_COMPONENT(CpSpawner, Component)
public:
    std::shared_ptr<Prefab> prefab;
    // Left out of Reflect because it is run-time state: it limits Update to a single copy and lets
    // the test reach that copy.
    Ref<Node> spawned;

protected:
    void Update() override {
        if (!spawned) spawned = Instantiate(prefab, GetNode());
    }
};
void CpSpawner::Reflect(TypeBuilder<CpSpawner>& t) {
    t.Field("prefab", &CpSpawner::prefab);
}
GEMFALL_REGISTER_COMPONENT(CpSpawner)

// Not registered at all, and registered only through its base.
class CpPlain : public Component {};
// Inherits CpBase's declaration without having its own, so the registry knows it only as a CpBase.
// A copy made on that basis would have the wrong type, which is why it is refused.
class CpUndeclared : public CpBase {};

// A value type of the game's own with a reference inside, in a list.
struct CpSlot {
    std::string name;
    Ref<Node> node;
};
}  // namespace

// Teaches the loader and the copier to handle CpSlot, also as a list element. It must stand before
// CpTable::Reflect, which uses it: a specialisation declared after its first implicit use is
// ill-formed.
template <>
struct engine::FieldCodec<CpSlot> {
    static void Load(const nlohmann::json& j, CpSlot& out, LoadContext& ctx) {
        // Checked first because `at` on something other than an object would throw the JSON
        // library's own exception instead of a FieldValueError.
        if (!j.is_object()) throw FieldValueError(detail::Expected("an object", j));
        // Members go through their own codecs, so they obey the same rules as top-level fields;
        // ctx is passed on for resolving the node reference.
        FieldCodec<std::string>::Load(j.at("name"), out.name, ctx);
        FieldCodec<Ref<Node>>::Load(j.at("node"), out.node, ctx);
    }
    static void Copy(const CpSlot& src, CpSlot& dst, const CloneContext& ctx) {
        dst.name = src.name;
        // Plain assignment would leave the copy's slot pointing into the template. Map returns the
        // counterpart of a node inside the copied tree, and gives back an outside node or null
        // unchanged.
        dst.node = ctx.Map(src.node);
    }
};

namespace {
class CpTable : public Component {
    GEMFALL_COMPONENT(CpTable, Component)
public:
    std::vector<CpSlot> slots;
};
void CpTable::Reflect(TypeBuilder<CpTable>& t) {
    t.Field("slots", &CpTable::slots);
}
GEMFALL_REGISTER_COMPONENT(CpTable)

class Copies : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    Scene scene{std::make_unique<ManualClock>()};
};

// For tests that care whether something happened and not in which order; the whole event text must
// match.
bool Has(const std::string& event) {
    return std::find(g_events.begin(), g_events.end(), event) != g_events.end();
}
}  // namespace

// References point downwards or from children up, never round through one
// node's own components: a strong cycle like that would outlive the scene.
TEST_F(Copies, ReferencesIntoTheCopyAreRemappedAndOthersKept) {
    // A sibling of Panel and so not part of what is copied: references to it must stay as they
    // are.
    const Ref<Node> outside = Node::Create("Outside", scene.Root());
    const auto outsideLife = outside->AddComponent<CpLife>();
    const Ref<Node> panel = Node::Create("Panel", scene.Root());
    const Ref<Node> icon = Node::Create("Icon", panel);
    const Ref<Node> back = Node::Create("Back", panel);
    const auto panelLife = panel->AddComponent<CpLife>();
    const auto iconLife = icon->AddComponent<CpLife>();
    const auto backLife = back->AddComponent<CpLife>();
    panelLife->peer = icon;
    // One list with all three kinds of entry: a node inside the tree, one outside it and a null,
    // which must keep its place.
    panelLife->peers = {icon, outside, nullptr};
    panelLife->buddy = iconLife;
    iconLife->buddy = outsideLife;
    // Points upwards to the root of the copied tree, which must be remapped like the nodes below
    // it.
    backLife->peer = panel;
    backLife->peers = {panel, icon};

    const Ref<Node> copy = Instantiate(panel, scene.Root());
    const Ref<Node> copyIcon = copy->Find("Icon");
    const Ref<Node> copyBack = copy->Find("Back");
    ASSERT_TRUE(copyIcon);
    ASSERT_TRUE(copyBack);
    // Without this the checks below could compare the original nodes with themselves.
    ASSERT_FALSE(copyIcon == icon);
    const auto copyLife = copy->GetComponent<CpLife>();
    EXPECT_EQ(copyLife->peer, copyIcon);
    EXPECT_EQ(copyLife->peers, (std::vector<Ref<Node>>{copyIcon, outside, nullptr}));
    // References to components are remapped too, to the matching component on the copied node.
    EXPECT_EQ(copyLife->buddy, copyIcon->GetComponent<CpLife>());
    EXPECT_EQ(copyIcon->GetComponent<CpLife>()->buddy, outsideLife);
    EXPECT_EQ(copyBack->GetComponent<CpLife>()->peer, copy);
    EXPECT_EQ(copyBack->GetComponent<CpLife>()->peers, (std::vector<Ref<Node>>{copy, copyIcon}));
    // The original still points at its own nodes.
    EXPECT_EQ(panelLife->peer, icon);
    EXPECT_EQ(panelLife->buddy, iconLife);
    EXPECT_EQ(backLife->peer, panel);
}

TEST_F(Copies, AwakeRunsWithinTheCallForActiveNodesAndStartOnTheNextFrame) {
    // The root's peer names a child that stands later in the text, so it can be resolved only once
    // that child exists.
    const auto prefab =
        Prefab::FromText(R"({"name": "Root", "components": [{"type": "CpLife", "label": "r", "peer": "Shown"}],
        "children": [
            {"name": "Shown", "components": [{"type": "CpLife", "label": "s"}]},
            {"name": "Hidden", "active": false, "components": [{"type": "CpLife", "label": "h"}]}]})",
                         "life.json");
    const Ref<Node> copy = Instantiate(prefab, scene.Root());
    // Fields are in place before Awake, parents awake before children.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Root label=r peer=Shown", "Awake Shown label=s peer=-"}));
    // The prefab's own nodes belong to no scene, so only the copy awakes.
    EXPECT_FALSE(prefab->Root()->GetComponent<CpLife>()->IsAwake());

    g_events.clear();
    scene.RunFrame();
    // Hidden is missing because a node that is inactive gets neither Awake nor Start.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Start Root", "Start Shown"}));

    g_events.clear();
    // Awake runs inside this call, while Start again waits for the next frame.
    copy->Find("Hidden")->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Hidden label=h peer=-"}));
    scene.RunFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Hidden label=h peer=-", "Start Hidden"}));
}

TEST_F(Copies, ACopyMadeDuringAnUpdateStartsOnTheFollowingFrame) {
    const auto bullet = Prefab::FromText(R"({"name": "Bullet", "components": [{"type": "CpLife"}]})", "bullet.json");
    const Ref<Node> gun = Node::Create("Gun", scene.Root());
    gun->AddComponent<CpSpawner>()->prefab = bullet;
    scene.RunFrame();  // the spawner starts; it updates in this frame too
    const auto spawned = gun->GetComponent<CpSpawner>()->spawned;
    ASSERT_TRUE(spawned);
    EXPECT_TRUE(Has("Awake Bullet label= peer=-"));
    // The copy awoke inside Instantiate, but its Start does not join the frame that is already
    // running.
    EXPECT_FALSE(Has("Start Bullet"));
    scene.RunFrame();
    EXPECT_TRUE(Has("Start Bullet"));
}

TEST_F(Copies, ACopyIsIndependentOfItsTemplate) {
    const auto prefab = Prefab::FromText(
        R"({"name": "T", "position": [1, 2], "components": [{"type": "CpLife", "label": "a", "peers": ["Kid"]},
            {"type": "CpDerived", "baseValue": 3, "own": "x", "enabled": false}], "children": [{"name": "Kid"}]})",
        "t.json");
    const Ref<Node> templ = prefab->Root();
    const Ref<Node> copy = Instantiate(prefab, scene.Root());
    const auto copyDerived = copy->GetComponent<CpDerived>();
    ASSERT_TRUE(copyDerived);
    EXPECT_EQ(copyDerived->baseValue, 3);  // a base's field
    EXPECT_EQ(copyDerived->own, "x");
    EXPECT_FALSE(copyDerived->Enabled());
    // The copy has the derived type, not just the base that declares baseValue.
    EXPECT_EQ(copyDerived->Type(), TypeOf<CpDerived>());

    // Changes one thing of each kind on the copy (name, position, field, list, children) to show
    // that none is shared with the template.
    copy->SetName("C");
    copy->SetLocalPosition({5, 5});
    copy->GetComponent<CpLife>()->label = "changed";
    copy->GetComponent<CpLife>()->peers.clear();
    copyDerived->baseValue = 9;
    Node::Create("Extra", copy);
    EXPECT_EQ(templ->Name(), "T");
    EXPECT_EQ(templ->LocalPosition(), Vec3(1, 2));
    EXPECT_EQ(templ->GetComponent<CpLife>()->label, "a");
    EXPECT_EQ(templ->GetComponent<CpLife>()->peers, (std::vector<Ref<Node>>{templ->Find("Kid")}));
    EXPECT_EQ(templ->GetComponent<CpDerived>()->baseValue, 3);
    EXPECT_EQ(templ->ChildCount(), 1u);

    // Now the other way round: an edit to the template leaves existing copies alone and shows only
    // in copies made later.
    templ->GetComponent<CpLife>()->label = "template";
    EXPECT_EQ(copy->GetComponent<CpLife>()->label, "changed");
    EXPECT_EQ(Instantiate(prefab, scene.Root())->GetComponent<CpLife>()->label, "template");
}

TEST_F(Copies, AnInactiveTemplateInTheSceneGivesAnInactiveCopyThatAwakesWhenShown) {
    const Ref<Node> templ = Node::Create("Piece");
    // Hidden before it joins the scene; otherwise attaching it would awake the template and put an
    // event in the list.
    templ->SetActive(false);
    templ->AddComponent<CpLife>()->label = "p";
    templ->SetParent(scene.Root());
    ASSERT_TRUE(g_events.empty());

    const Ref<Node> copy = Instantiate(templ, scene.Root());
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(g_events.empty());
    scene.RunFrame();
    EXPECT_TRUE(g_events.empty());

    copy->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Piece label=p peer=-"}));
    EXPECT_FALSE(templ->GetComponent<CpLife>()->IsAwake());
}

TEST_F(Copies, UncopyableComponentsAreErrorsThatAttachNothing) {
    struct Case {
        std::string title;
        std::function<void(const Ref<Node>&)> add;
        // Fragments that must all occur in the message: the path of the node from the copied root,
        // the type and the reason.
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"not registered",
         [](const Ref<Node>& n) { n->AddComponent<CpPlain>(); },
         {"Panel/Child", "CpPlain", "not registered"}},
        {"registered through its base only",
         [](const Ref<Node>& n) { n->AddComponent<CpUndeclared>(); },
         {"Panel/Child", "CpUndeclared", "registered only through its base 'CpBase'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        g_events.clear();
        // Left outside the scene so that its own CpLife stays silent. An event recorded below
        // could then come only from a partly made copy.
        const Ref<Node> panel = Node::Create("Panel");
        panel->AddComponent<CpLife>();
        // The faulty component sits on a child below a parent that can be copied, so the copy may
        // be half made when the error is found; nothing of it may reach the scene.
        const Ref<Node> child = Node::Create("Child", panel);
        c.add(child);
        const size_t before = scene.Root()->ChildCount();
        try {
            Instantiate(panel, scene.Root());
            ADD_FAILURE() << "copied";
        } catch (const InvalidOperationError& e) {
            for (const auto& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        EXPECT_EQ(scene.Root()->ChildCount(), before);
        EXPECT_TRUE(g_events.empty());
    }
}

TEST_F(Copies, ReferencesInsideAGameValueTypeAreRemapped) {
    // Node paths start at the prefab's root, not at the component's node: "A" is a sibling of
    // Table, and "." is Host itself.
    const auto prefab = Prefab::FromText(R"({"name": "Host", "children": [{"name": "A"},
        {"name": "Table", "components": [{"type": "CpTable", "slots": [
            {"name": "first", "node": "A"}, {"name": "root", "node": "."}, {"name": "none", "node": null}]}]}]})",
                                         "table.json");
    const auto& templSlots = prefab->Root()->Find("Table")->GetComponent<CpTable>()->slots;
    ASSERT_EQ(templSlots.size(), 3u);
    EXPECT_EQ(templSlots[0].node, prefab->Root()->Find("A"));

    const Ref<Node> copy = Instantiate(prefab, scene.Root());
    const auto& slots = copy->Find("Table")->GetComponent<CpTable>()->slots;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].name, "first");
    EXPECT_EQ(slots[0].node, copy->Find("A"));
    // The path "." was resolved to the template's root, so in the copy it must be the copy's root.
    EXPECT_EQ(slots[1].node, copy);
    EXPECT_FALSE(slots[2].node);
}

TEST_F(Copies, ADetachedCopyAwakesOnlyWhenAttachedToTheScene) {
    const auto prefab = Prefab::FromText(R"({"name": "Solo", "components": [{"type": "CpLife"}]})", "solo.json");
    // A null parent is allowed and leaves the copy outside the scene, whereas a null template, as
    // tried at the end, is an error.
    const Ref<Node> copy = Instantiate(prefab, nullptr);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_TRUE(g_events.empty());
    copy->SetParent(scene.Root());
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Solo label= peer=-"}));
    EXPECT_THROW(Instantiate(Ref<Node>(), scene.Root()), MissingArgumentError);
}
