/*
 * Checks how JSON prefab files become node trees with components, and how those trees are cached,
 * copied and freed. Small component types are registered first so that the JSON can name them and
 * set their reflected fields. The fixture then gives each test its own assets folder and an empty
 * prefab cache; a test writes files there or passes text directly, loads it, and inspects the
 * resulting tree or the error message. Static counters in one component show when instances are
 * created, woken and destroyed, so they must be zeroed before a test relies on them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {
class LdImage : public Component {
    GEMFALL_COMPONENT(LdImage, Component)
public:
    std::string sprite;
    Color color;
};
void LdImage::Reflect(TypeBuilder<LdImage>& t) {
    // The strings given here are the keys a file must use. A misspelled key such as "colour" is an
    // error, and the message is expected to mention "color" too.
    t.Field("sprite", &LdImage::sprite).Field("color", &LdImage::color);
}
GEMFALL_REGISTER_COMPONENT(LdImage)

class LdButton : public Component {
    GEMFALL_COMPONENT(LdButton, Component)
public:
    std::string handler;
    // Written in a file as a path from the root of that file, without the root's own name:
    // "Buttons/Stop" inside Panel, or "." for the root itself.
    Ref<Node> target;
    // The path in the file names a node, and the reference is then bound to the LdImage on that
    // node. If the node has no LdImage, the load fails.
    Ref<LdImage> image;
    // A null or an empty string in the list keeps its slot as an empty reference, so later entries
    // do not shift.
    std::vector<Ref<Node>> targets;
};
void LdButton::Reflect(TypeBuilder<LdButton>& t) {
    t.Field("handler", &LdButton::handler)
        .Field("target", &LdButton::target)
        .Field("image", &LdButton::image)
        .Field("targets", &LdButton::targets);
}
GEMFALL_REGISTER_COMPONENT(LdButton)

class LdSpawner : public Component {
    GEMFALL_COMPONENT(LdSpawner, Component)
public:
    // Holds another file's shared template as an asset. Unlike a "prefab" entry under "children",
    // it adds no nodes to the tree that refers to it.
    std::shared_ptr<Prefab> bullet;
};
void LdSpawner::Reflect(TypeBuilder<LdSpawner>& t) {
    t.Field("bullet", &LdSpawner::bullet);
}
GEMFALL_REGISTER_COMPONENT(LdSpawner)

// Counts live instances and Awake calls; its references may point back at
// itself or its own node, which must not keep a template alive.
class LdCounted : public Component {
    GEMFALL_COMPONENT(LdCounted, Component)
public:
    static inline int live = 0;
    // Both counters belong to the whole process, so they carry over from one test to the next
    // unless SetUp resets them.
    static inline int awakes = 0;
    LdCounted() { ++live; }
    ~LdCounted() override { --live; }
    Ref<Node> self;
    Ref<LdCounted> peer;

protected:
    void Awake() override { ++awakes; }
};
void LdCounted::Reflect(TypeBuilder<LdCounted>& t) {
    t.Field("self", &LdCounted::self).Field("peer", &LdCounted::peer);
}
GEMFALL_REGISTER_COMPONENT(LdCounted)

// A registered base whose fields a derived type's file may set.
class LdShape : public Component {
    GEMFALL_COMPONENT(LdShape, Component)
public:
    int sides = 0;
    // Pure virtual, so LdShape cannot be instantiated even though it is registered. A file that
    // asks for "LdShape" by name must therefore fail to load.
    virtual int Kind() const = 0;
};
void LdShape::Reflect(TypeBuilder<LdShape>& t) {
    t.Field("sides", &LdShape::sides);
}
GEMFALL_REGISTER_COMPONENT(LdShape)

class LdStar : public LdShape {
    GEMFALL_COMPONENT(LdStar, LdShape)
public:
    float spike = 0;
    int Kind() const override { return 1; }
};
void LdStar::Reflect(TypeBuilder<LdStar>& t) {
    // Only the new field is listed. "sides" is reached through the base type named in the
    // component macro, so repeating it here is not needed.
    t.Field("spike", &LdStar::spike);
}
GEMFALL_REGISTER_COMPONENT(LdStar)

// A private assets root per test, emptied of cached prefabs on both sides.
class PrefabFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the counter keeps tests within
        // one process apart, giving names that end in "-1", "-2" and so on.
        static int counter = 0;
        // Must be read before SetRoot below replaces it, since TearDown puts this value back.
        previousRoot_ = Resources::Root();
        root_ = std::filesystem::temp_directory_path() /
                ("gemfall-prefab-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root_);
        Resources::SetRoot(root_);
        Prefab::ClearCache();
        // Zeroed after the cache is cleared. Dropping a cached template can run LdCounted
        // destructors, and those would push a counter that was already reset below zero.
        LdCounted::live = 0;
        LdCounted::awakes = 0;
    }
    void TearDown() override {
        Prefab::ClearCache();
        Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }
    // Takes the path without its extension, as Prefab::Load does. Opening the stream truncates an
    // existing file, so a second call replaces the text. The temporary stream closes at the end of
    // the statement, so the text is on disk before a load that follows.
    void Write(const std::string& path, const std::string& text) const {
        const auto file = root_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void WriteAll(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, text] : files) Write(path, text);
    }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};

// The menu used by several tests: buttons referring to each other, and two
// copies of a nested widget whose own references stay inside each copy.
const std::map<std::string, std::string> kMenuFiles = {
    {"Widgets/OkButton", R"({
        "name": "Ok",
        "components": [{"type": "LdButton", "handler": "OnOk", "target": "Label", "image": "Label"}],
        "children": [{"name": "Label", "components": [{"type": "LdImage", "sprite": "ok"}]}]
    })"},
    {"Bullet", R"({"name": "Bullet", "components": [{"type": "LdImage", "sprite": "shot"}]})"},
    {"UI/Menu", R"({
        "name": "Panel",
        "position": [10, 20],
        "scale": [2, 2],
        "rotation": 90,
        "components": [{"type": "LdSpawner", "bullet": "Bullet"}],
        "children": [
            {"name": "Title", "components": [{"type": "LdImage", "color": "#FF0000"}]},
            {"name": "Buttons", "children": [
                {"name": "Start", "active": false, "components": [
                    {"type": "LdImage", "sprite": "start"},
                    {"type": "LdButton", "handler": "OnStart", "target": "Buttons/Stop",
                     "image": "Buttons/Start", "targets": [".", "Title", "Buttons/Yes/Label", null, ""]}]},
                {"name": "Stop", "position": [0, -1, 0.5]},
                {"prefab": "Widgets/OkButton", "name": "Yes", "position": [1, 2]},
                {"prefab": "Widgets/OkButton", "name": "No", "active": false}
            ]}
        ]
    })"},
};

// One load that must fail. The files are written first, keyed by path without ".json", and then
// "load" is requested. Each string in "mentions" must occur somewhere in the error message, in no
// particular order.
struct ErrorCase {
    std::string title;
    std::map<std::string, std::string> files;
    std::string load;
    std::vector<std::string> mentions;
};
}  // namespace

TEST_F(PrefabFiles, EveryKindOfLoadErrorNamesTheFileTheNodeAndTheReason) {
    // COMPONENT is a placeholder for one component object. It sits on a node three levels down, so
    // that messages have to spell out a full path, Panel/Buttons/Start.
    const std::string buttons = R"({"name": "Panel", "children": [{"name": "Buttons", "children": [
        {"name": "Start", "components": [COMPONENT]}]}]})";
    // Works on a copy of the text, so the placeholder is still there for the next case. The search
    // is case-sensitive and skips the "components" key, and 9 is the length of COMPONENT.
    auto withComponent = [&](const std::string& component) {
        std::string text = buttons;
        return text.replace(text.find("COMPONENT"), 9, component);
    };
    const std::vector<ErrorCase> cases = {
        {"malformed JSON",
         {{"Bad", "{\n  \"name\": \"Root\",\n  \"active\": tru\n}"}},
         "Bad",
         {"Bad.json", "line 3, column 16", "syntax error"}},
        {"unknown component type",
         {{"Menu", withComponent(R"({"type": "NoSuchThing"})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "unknown component type 'NoSuchThing'"}},
        {"unknown field",
         {{"Menu", withComponent(R"({"type": "LdImage", "colour": [1, 1, 1]})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "LdImage", "unknown field 'colour'", "color"}},
        {"field of the wrong type",
         {{"Menu", withComponent(R"({"type": "LdImage", "sprite": 5})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "LdImage", "field 'sprite'", "expected a string, got number"}},
        {"enabled flag of the wrong type",
         {{"Menu", withComponent(R"({"type": "LdImage", "enabled": "yes"})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "LdImage", "'enabled'", "expected a boolean, got string"}},
        {"reference that does not resolve",
         {{"Menu", withComponent(R"({"type": "LdButton", "target": "Buttons/Stop"})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "LdButton", "field 'target'", "'Buttons/Stop' does not resolve"}},
        {"reference in a list that does not resolve",
         {{"Menu", withComponent(R"({"type": "LdButton", "targets": ["Buttons", "Nowhere"]})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "field 'targets'", "'Nowhere' does not resolve"}},
        {"component reference to a node without that component",
         {{"Menu", withComponent(R"({"type": "LdButton", "image": "Buttons"})")}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Start", "field 'image'", "'Panel/Buttons' has no LdImage component"}},
        {"missing nested prefab",
         {{"Menu", R"({"name": "Panel", "children": [{"name": "Buttons", "children": [
              {"prefab": "Widgets/Missing", "name": "Ok"}]}]})"}},
         "Menu",
         {"Menu.json", "Panel/Buttons/Ok", "nested prefab 'Widgets/Missing'", "Widgets/Missing.json",
          "file not found"}},
        {"error inside a nested prefab",
         {{"Menu", R"({"name": "Panel", "children": [{"prefab": "Widgets/Ok"}]})"},
          {"Widgets/Ok", R"({"name": "Ok", "children": [{"name": "Label",
              "components": [{"type": "LdImage", "sprite": false}]}]})"}},
         "Menu",
         {"Menu.json", "nested prefab 'Widgets/Ok'", "Widgets/Ok.json", "Ok/Label", "field 'sprite'",
          "expected a string, got boolean"}},
        {"cycle of nested prefabs",
         {{"A", R"({"name": "A", "children": [{"prefab": "B"}]})"},
          {"B", R"({"name": "B", "children": [{"name": "Deep", "children": [{"prefab": "A", "name": "Back"}]}]})"}},
         "A",
         {"A.json", "B.json", "B/Deep/Back", "cycle of nested prefabs: A.json -> B.json -> A.json"}},
        {"prefab that holds itself as an asset",
         {{"Gun", R"({"name": "Gun", "components": [{"type": "LdSpawner", "bullet": "Gun"}]})"}},
         "Gun",
         {"Gun.json", "LdSpawner", "field 'bullet'", "cycle of nested prefabs: Gun.json -> Gun.json"}},
        {"missing prefab asset",
         {{"Gun", R"({"name": "Gun", "components": [{"type": "LdSpawner", "bullet": "Ammo"}]})"}},
         "Gun",
         {"Gun.json", "at 'Gun'", "field 'bullet'", "Ammo.json", "file not found"}},
        {"unknown node key",
         {{"Menu", R"({"name": "Panel", "childs": []})"}},
         "Menu",
         {"Menu.json", "Panel", "unknown key 'childs'"}},
        {"nested prefab with keys it does not take",
         {{"Menu", R"({"name": "Panel", "children": [{"prefab": "Bullet", "name": "B", "components": []}]})"},
          {"Bullet", R"({"name": "Bullet"})"}},
         "Menu",
         {"Menu.json", "Panel/B", "unknown key 'components'"}},
        {"node without a name",
         {{"Menu", R"({"name": "Panel", "children": [{"name": "A"}, {"active": true}]})"}},
         "Menu",
         {"Menu.json", "Panel/[1]", "needs a \"name\""}},
        {"transform of the wrong type",
         {{"Menu", R"({"name": "Panel", "children": [{"name": "A", "position": "0,0"}]})"}},
         "Menu",
         {"Menu.json", "Panel/A", "key 'position'", "expected an array"}},
        {"missing file", {}, "Nothing/Here", {"Nothing/Here.json", "file not found"}},
        {"path outside the assets root", {}, "../secret", {"../secret", "leaves the assets root"}},
        {"absolute path", {}, "/etc/passwd", {"/etc/passwd", "relative to the assets root"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Several cases reuse names such as Menu and Gun, so a prefab cached by an earlier case
        // must not answer for a file that has since changed.
        Prefab::ClearCache();
        WriteAll(c.files);
        try {
            Prefab::Load(c.load);
            // A non-fatal failure, so the loop still removes this case's files and goes on to the
            // remaining cases. An exception of another type is not caught here and ends the whole
            // test.
            ADD_FAILURE() << "loaded without an error";
        } catch (const PrefabError& e) {
            const std::string what = e.what();
            for (const auto& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << "'" << m << "' in: " << what;
        }
        // A leftover file could satisfy a later case that expects it to be absent.
        for (const auto& [path, _] : c.files) std::filesystem::remove(root_ / (path + ".json"));
    }
}

TEST_F(PrefabFiles, ReferencesResolveToTheNodesAndComponentsTheyName) {
    WriteAll(kMenuFiles);
    const auto menu = Prefab::Load("UI/Menu");
    const Ref<Node> root = menu->Root();
    ASSERT_TRUE(root);
    // Find takes a path below the node it is called on, so Panel is left out. It also returns
    // inactive nodes, and Start is one.
    const auto start = root->Find("Buttons/Start")->GetComponent<LdButton>();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->handler, "OnStart");
    // Stop comes after Start in the file, so this reference can only be bound once the later node
    // exists.
    EXPECT_EQ(start->target, root->Find("Buttons/Stop"));
    EXPECT_EQ(start->image, root->Find("Buttons/Start")->GetComponent<LdImage>());
    ASSERT_EQ(start->targets.size(), 5u);
    // "." means the root of the file, not the Start node that holds the component.
    EXPECT_EQ(start->targets[0], root);
    EXPECT_EQ(start->targets[1], root->Find("Title"));
    // The path goes into a nested copy and uses the name given where it is placed, Yes, rather
    // than the name Ok from its own file.
    EXPECT_EQ(start->targets[2], root->Find("Buttons/Yes/Label"));
    EXPECT_FALSE(start->targets[3]);
    EXPECT_FALSE(start->targets[4]);

    // Node keys.
    EXPECT_EQ(root->LocalPosition(), Vec3(10, 20, 0));
    // Missing third numbers take different defaults: [2, 2] gets a z scale of 1, while the
    // position [10, 20] gets a z of 0.
    EXPECT_EQ(root->LocalScale(), Vec3(2, 2, 1));
    EXPECT_FLOAT_EQ(root->LocalRotation(), 90);
    EXPECT_EQ(root->Find("Buttons/Stop")->LocalPosition(), Vec3(0, -1, 0.5f));
    EXPECT_FALSE(root->Find("Buttons/Start")->ActiveSelf());
    // "#FF0000" has no alpha digits, and alpha comes out as 1.
    EXPECT_EQ(root->Find("Title")->GetComponent<LdImage>()->color, (Color{1, 0, 0, 1}));

    // A prefab asset field goes through the cache.
    EXPECT_EQ(root->GetComponent<LdSpawner>()->bullet, Prefab::Load("Bullet"));
    EXPECT_EQ(root->GetComponent<LdSpawner>()->bullet->Root()->GetComponent<LdImage>()->sprite, "shot");

    // A template is detached: nothing of it is in a scene.
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->GetScene(), nullptr);
    EXPECT_FALSE(start->IsAwake());
}

TEST_F(PrefabFiles, NestedPrefabsAreSeparateCopiesWithTheirOverrides) {
    WriteAll(kMenuFiles);
    const Ref<Node> root = Prefab::Load("UI/Menu")->Root();
    const Ref<Node> yes = root->Find("Buttons/Yes");
    const Ref<Node> no = root->Find("Buttons/No");
    ASSERT_TRUE(yes);
    ASSERT_TRUE(no);
    // The position comes from the entry in the menu file, as the widget's own file sets none.
    EXPECT_EQ(yes->LocalPosition(), Vec3(1, 2, 0));
    EXPECT_TRUE(yes->ActiveSelf());
    EXPECT_FALSE(no->ActiveSelf());
    // Start, Stop, Yes and No: inactive children are counted too.
    EXPECT_EQ(root->Find("Buttons")->ChildCount(), 4u);

    // Each copy's references point into that copy.
    const auto yesButton = yes->GetComponent<LdButton>();
    const auto noButton = no->GetComponent<LdButton>();
    ASSERT_TRUE(yesButton);
    ASSERT_TRUE(noButton);
    EXPECT_EQ(yesButton->handler, "OnOk");
    EXPECT_EQ(yesButton->target, yes->Find("Label"));
    EXPECT_EQ(noButton->target, no->Find("Label"));
    EXPECT_EQ(yesButton->image, yes->Find("Label")->GetComponent<LdImage>());
    EXPECT_FALSE(yesButton->target == noButton->target);

    // The nested file's own template is cached and left as it was.
    const Ref<Node> widget = Prefab::Load("Widgets/OkButton")->Root();
    // The names Yes and No were applied to the copies only. Had the menu changed the shared
    // template, this would no longer be Ok.
    EXPECT_EQ(widget->Name(), "Ok");
    EXPECT_FALSE(widget->GetComponent<LdButton>()->target == yesButton->target);
    EXPECT_EQ(widget->GetComponent<LdButton>()->target, widget->Find("Label"));
}

TEST_F(PrefabFiles, APathIsReadOnceAndSharedUntilTheCacheIsCleared) {
    WriteAll(kMenuFiles);
    const auto menu = Prefab::Load("UI/Menu");
    EXPECT_EQ(Prefab::Load("UI/Menu"), menu);
    // Compares shared pointers, so the spellings with an extension or a "." component must lead to
    // the same cache entry, not merely to equal trees.
    EXPECT_EQ(Prefab::Load("UI/Menu.json"), menu);
    EXPECT_EQ(Prefab::Load("UI/./Menu"), menu);

    // The nested widget was cached while the menu loaded: later edits of its
    // file are not seen until the cache is cleared.
    Write("Widgets/OkButton", R"({"name": "Changed"})");
    EXPECT_EQ(Prefab::Load("Widgets/OkButton")->Root()->Name(), "Ok");
    Prefab::ClearCache();
    EXPECT_EQ(Prefab::Load("Widgets/OkButton")->Root()->Name(), "Changed");
    WriteAll(kMenuFiles);
    Prefab::ClearCache();
    // The local "menu" still holds the old template, so the new one cannot occupy the same
    // address. The inequality therefore shows that the file was loaded again.
    EXPECT_NE(Prefab::Load("UI/Menu"), menu);
}

TEST_F(PrefabFiles, AFailedLoadCachesNothingAndFreesWhatItBuilt) {
    // Built completely, with references to themselves, then failing at the
    // last reference.
    Write("Broken", R"({"name": "Root", "components": [{"type": "LdCounted", "self": ".", "peer": "."}],
        "children": [{"name": "A", "components": [{"type": "LdCounted", "self": "A", "peer": "."}]},
                     {"name": "B", "components": [{"type": "LdButton", "target": "Missing"}]}]})");
    EXPECT_THROW(Prefab::Load("Broken"), PrefabError);
    // Zero means that both LdCounted components were destroyed when the load failed, including the
    // one on the root, whose peer is itself.
    EXPECT_EQ(LdCounted::live, 0);

    // Now every path resolves, and the peers form a loop: the root's points to A, and A's points
    // back to the root. Loading the same name again also shows that the failure was not cached.
    Write("Broken", R"({"name": "Root", "components": [{"type": "LdCounted", "self": ".", "peer": "A"}],
        "children": [{"name": "A", "components": [{"type": "LdCounted", "self": "A", "peer": "."}]}]})");
    auto fixed = Prefab::Load("Broken");
    EXPECT_EQ(LdCounted::live, 2);
    // Loading a template constructs its components but must not wake them; that happens to copies
    // placed in a scene.
    EXPECT_EQ(LdCounted::awakes, 0);
    {
        // The inner block ends this handle's life before the template is released, so no local
        // reference is left when the live count is checked.
        const auto rootCounted = fixed->Root()->GetComponent<LdCounted>();
        EXPECT_EQ(rootCounted->self, fixed->Root());
        EXPECT_EQ(rootCounted->peer, fixed->Root()->Find("A")->GetComponent<LdCounted>());
    }

    // Released by its last holder, the template is freed despite its cycles.
    fixed.reset();
    // The cache is the other holder, so resetting "fixed" is not enough. Both must let go before
    // the count can fall from 2 to 0.
    Prefab::ClearCache();
    EXPECT_EQ(LdCounted::live, 0);
}

TEST_F(PrefabFiles, BaseFieldsAreSetOnDerivedComponents) {
    // FromText parses the given string directly, so no file is written. The JSON mixes a field of
    // the base, a field of the derived type, and "enabled", which every component accepts without
    // listing it in Reflect.
    const auto prefab = Prefab::FromText(
        R"({"name": "S", "components": [{"type": "LdStar", "sides": 5, "spike": 0.5, "enabled": false}]})", "star");
    const auto star = prefab->Root()->GetComponent<LdStar>();
    ASSERT_TRUE(star);
    EXPECT_EQ(star->sides, 5);
    EXPECT_FLOAT_EQ(star->spike, 0.5f);
    EXPECT_FALSE(star->Enabled());
    EXPECT_EQ(star->Type(), TypeOf<LdStar>());

    // The type is known to the registry but abstract, and this must be reported as a PrefabError.
    EXPECT_THROW(Prefab::FromText(R"({"name": "S", "components": [{"type": "LdShape"}]})", "shape"), PrefabError);
}

TEST_F(PrefabFiles, ASceneFileIsCopiedUnderTheParentAndAwakes) {
    WriteAll(kMenuFiles);
    Write("Scenes/Main", R"({"name": "Main", "children": [
        {"name": "Live", "components": [{"type": "LdCounted", "peer": "Sleeping"}]},
        {"name": "Sleeping", "active": false, "components": [{"type": "LdCounted"}]},
        {"prefab": "UI/Menu", "name": "Menu"}]})");
    // Declared before the load because the copied nodes live under its root. It is destroyed when
    // the test body ends, before TearDown clears the cache.
    Scene scene(std::make_unique<ManualClock>());
    const Ref<Node> main = LoadSceneInto(scene.Root(), "Scenes/Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Parent(), scene.Root());
    // Live wakes when it is placed in the scene. Sleeping is inactive, so its component is
    // constructed but not woken.
    EXPECT_EQ(LdCounted::awakes, 1);
    EXPECT_EQ(LdCounted::live, 2);  // the file's own template is gone
    // The peer must be the copy of Sleeping in this scene. A reference still bound to the template
    // would not compare equal.
    EXPECT_EQ(main->Find("Live")->GetComponent<LdCounted>()->peer, main->Find("Sleeping")->GetComponent<LdCounted>());
    EXPECT_TRUE(main->Find("Menu/Buttons/Yes")->GetComponent<LdButton>()->IsAwake());
    // No was made inactive by the menu file, two files down from the scene, and that override must
    // survive both levels of nesting.
    EXPECT_FALSE(main->Find("Menu/Buttons/No")->GetComponent<LdButton>()->IsAwake());
}
