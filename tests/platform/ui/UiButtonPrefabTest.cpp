/*
 * Loads a menu from JSON text whose buttons name their click handlers as strings, and checks that
 * clicks reach the right component. The menu component registers its methods by name, the loader
 * checks each binding against them, and instantiating the prefab gives copies whose buttons call
 * their own panel. One test goes through touch input and the handler search, one has a listener
 * throw, and one feeds the loader bindings it must reject.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "platform/content/Registry.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/util/Log.h"

using namespace engine;

namespace {

// Records what its handlers received, so that a test can tell which copy was called and with what
// argument. The -1 in `colour` means that no call has come yet.
class UiTestMenu : public Component {
    GEMFALL_COMPONENT(UiTestMenu, Component)
public:
    int starts = 0;
    int colour = -1;

private:
    void OnClickBtnStart() { ++starts; }
    void OnClickColor(int c) { colour = c; }
};

// The strings given here are the names that bindings in the prefab text must use. Being a member,
// this function may take the address of the private handlers.
void UiTestMenu::Reflect(TypeBuilder<UiTestMenu>& t) {
    t.Method("OnClickBtnStart", &UiTestMenu::OnClickBtnStart).Method("OnClickColor", &UiTestMenu::OnClickColor);
}
GEMFALL_REGISTER_COMPONENT(UiTestMenu)

// A menu panel whose buttons call the panel's handlers by name.
std::string MenuPrefab(const std::string& startBinding) {
    // The binding is pasted unchecked into the Start button's list, so a caller can pass a
    // malformed one to test the loader. The two buttons sit at y 200 and -200 and are 120 high, so
    // they do not overlap and a tap on one centre cannot hit the other.
    return R"({"name": "Menu", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                             {"type": "UiTestMenu"}],
      "children": [
        {"name": "Buttons", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Start", "components": [
            {"type": "RectTransform", "sizeDelta": [300, 120], "anchoredPosition": [0, 200]},
            {"type": "Image", "color": "#33CC55"},
            {"type": "Button", "onClick": [)" +
           startBinding + R"(]}]},
          {"name": "Orange", "components": [
            {"type": "RectTransform", "sizeDelta": [120, 120], "anchoredPosition": [0, -200]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "", "component": "UiTestMenu", "method": "OnClickColor", "args": [2]}]}]}
        ]}]})";
}

// The target "." is the root of the prefab, where the menu component sits, and not the button that
// holds the binding.
const std::string kStart = R"({"target": ".", "component": "UiTestMenu", "method": "OnClickBtnStart"})";

// Sends a press and a release at the same point through the event system, so the button has to be
// found by position, unlike a direct Click.
void Tap(Scene& scene, const Ref<Button>& button) {
    const Vec2 at = ui_test::Centre(button->GetComponent<RectTransform>()->ScreenRect());
    scene.Service<UiEventSystem>().Feed(TouchPhase::Began, at);
    scene.Service<UiEventSystem>().Feed(TouchPhase::Ended, at);
}

}  // namespace

// The headless runner's path: find the button by the handler it is bound to,
// tap its centre, and the handler of the copy (not the template) runs.
TEST(UiButtonPrefab, ButtonFoundByHandlerNameCallsTheHandlerOfTheCopy) {
    ui_test::UiScene ui;
    const auto prefab = Prefab::FromText(MenuPrefab(kStart), "Menu.json");
    const auto menu = Instantiate(prefab, ui.canvasNode);
    ui.scene.RunFrame();

    const auto start = Button::FindByHandler(*ui.scene.Root(), "OnClickBtnStart");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetNode()->Name(), "Start");
    EXPECT_EQ(start->HandlerNames(), std::vector<std::string>{"OnClickBtnStart"});
    // A search without a match gives an empty reference and does not throw.
    EXPECT_FALSE(Button::FindByHandler(*ui.scene.Root(), "OnClickNothing"));

    Tap(ui.scene, start);
    EXPECT_EQ(menu->GetComponent<UiTestMenu>()->starts, 1);
    // The template keeps its own component, and its count must stay 0 when a copy is tapped.
    EXPECT_EQ(prefab->Root()->GetComponent<UiTestMenu>()->starts, 0);

    const auto colour = Button::FindByHandler(*menu, "OnClickColor");
    // A label is the handler name followed by its bound arguments. The search accepts either form,
    // but a label with another argument, such as 3, does not match.
    EXPECT_EQ(colour->HandlerLabels(), std::vector<std::string>{"OnClickColor 2"});
    EXPECT_EQ(Button::FindByHandler(*menu, "OnClickColor 2"), colour) << "found by its label too";
    EXPECT_FALSE(Button::FindByHandler(*menu, "OnClickColor 3"));
    Tap(ui.scene, colour);
    EXPECT_EQ(menu->GetComponent<UiTestMenu>()->colour, 2) << "bound arguments reach the handler";

    // Two copies stay apart.
    const auto second = Instantiate(prefab, nullptr);
    // This copy was made without a parent and so is not on the canvas; it is clicked directly
    // instead of being tapped.
    Button::FindByHandler(*second, "OnClickBtnStart")->Click();
    EXPECT_EQ(second->GetComponent<UiTestMenu>()->starts, 1);
    EXPECT_EQ(menu->GetComponent<UiTestMenu>()->starts, 1);
    Node::DestroyImmediate(second);
}

TEST(UiButtonPrefab, HandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    ui_test::UiScene ui;
    const auto menu = Instantiate(Prefab::FromText(MenuPrefab(kStart), "Menu.json"), ui.canvasNode);
    const auto start = Button::FindByHandler(*menu, "OnClickBtnStart");
    bool after = false;
    // The handler from the prefab is already bound, so the throwing listener comes between it and
    // the last one. Both neighbours must run, and the single error has to carry the exception text
    // and the button's name.
    start->AddListener([] { throw std::runtime_error("boom"); });
    start->AddListener([&] { after = true; });
    testing_support::LogCapture log;
    start->Click();
    const auto errors = log.Of(log::Level::Error);
    EXPECT_TRUE(after);
    EXPECT_EQ(menu->GetComponent<UiTestMenu>()->starts, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_NE(errors[0].find("Start"), std::string::npos);
}

TEST(UiButtonPrefab, BadBindingsFailTheLoadWithTheReason) {
    struct Case {
        std::string binding;
        std::string reason;
    };
    // Each row breaks one thing: an unknown method, component or target, a target without the
    // component, a missing argument, a missing key, a misspelt key, or a string in place of an
    // object.
    const std::vector<Case> cases = {
        {R"({"target": ".", "component": "UiTestMenu", "method": "OnClickMissing"})", "no method 'OnClickMissing'"},
        {R"({"target": ".", "component": "NoSuchPanel", "method": "OnClickBtnStart"})",
         "unknown component type 'NoSuchPanel'"},
        {R"({"target": "Nowhere", "component": "UiTestMenu", "method": "OnClickBtnStart"})",
         "'Nowhere' does not resolve"},
        {R"({"target": "Buttons", "component": "UiTestMenu", "method": "OnClickBtnStart"})",
         "has no UiTestMenu component"},
        {R"({"target": ".", "component": "UiTestMenu", "method": "OnClickColor"})", "takes 1 arguments"},
        {R"({"target": ".", "component": "UiTestMenu"})", "needs \"method\""},
        {R"({"target": ".", "component": "UiTestMenu", "method": "OnClickBtnStart", "arg": 1})", "unknown key 'arg'"},
        {R"("OnClickBtnStart")", "expected a binding object"},
    };
    for (const auto& c : cases) {
        try {
            // Loading alone must fail; no copy is made and nothing is clicked.
            Prefab::FromText(MenuPrefab(c.binding), "Menu.json");
            // Records the failure without leaving the test, so the remaining rows are still tried.
            ADD_FAILURE() << "loaded: " << c.binding;
        } catch (const PrefabError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            // Besides the reason, the message must name the file and the node, so that the faulty
            // binding can be found in the prefab.
            EXPECT_NE(what.find("Menu.json"), std::string::npos) << what;
            EXPECT_NE(what.find("Start"), std::string::npos) << what;
        }
    }
}
