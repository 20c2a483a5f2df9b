// As<T>: the remembered casts the frame's walks use give dynamic_cast's answers,
// for interfaces and bases alike, and for more questions than it remembers.
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {

// Stands beside Component rather than under it, so a Component* reaches it only by a cross-cast,
// which works when the object's full class has both bases.
struct Drawable {
    virtual ~Drawable() = default;
};
struct Pressable {
    virtual ~Pressable() = default;
};
class Shape : public Component {};
// The Drawable part is a second base, so its address normally differs from the Component's. As
// must return the adjusted pointer, not just a yes or no.
class Box : public Shape, public Drawable {};
class Label : public Component, public Pressable {};
// Each N is a separate type that no component here derives from, so these casts give null and add
// more questions for the memo.
template <int N>
struct Never {
    virtual ~Never() = default;
};

template <class T>
void ExpectSameAnswer(Component* c, const char* what) {
    SCOPED_TRACE(what);
    // Asked twice: the second answer comes from the memo.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(As<T>(c), dynamic_cast<T*>(c));
}

TEST(ComponentCast, RememberedAnswersMatchDynamicCastBeyondTheMemoSize) {
    Scene scene;
    const auto node = Node::Create("n", scene.Root());
    Component* box = node->AddComponent<Box>().Get();
    Component* label = node->AddComponent<Label>().Get();
    // Shape is non-null for box and null for label, so an answer remembered by target type alone
    // would fail on the second pass.
    for (Component* c : {box, label}) {
        ExpectSameAnswer<Shape>(c, "base");
        ExpectSameAnswer<Box>(c, "exact");
        ExpectSameAnswer<Drawable>(c, "interface beside the base");
        ExpectSameAnswer<Pressable>(c, "other interface");
        ExpectSameAnswer<Label>(c, "sibling type");
        ExpectSameAnswer<Never<1>>(c, "unrelated 1");
        ExpectSameAnswer<Never<2>>(c, "unrelated 2, past the memo");
        ExpectSameAnswer<Never<3>>(c, "unrelated 3");
        ExpectSameAnswer<Shape>(c, "base again, after the memo filled");
    }
    const Component* constBox = box;
    EXPECT_EQ(As<Drawable>(constBox), dynamic_cast<const Drawable*>(constBox));
    EXPECT_EQ(As<Shape>(static_cast<Component*>(nullptr)), nullptr);
    // An interface serves as a search key too: label shares the node but is no Drawable.
    EXPECT_EQ(node->GetComponent<Drawable>().Get(), dynamic_cast<Drawable*>(box));
    EXPECT_EQ(node->GetComponents<Component>().size(), 2u);
}

}  // namespace
}  // namespace engine
