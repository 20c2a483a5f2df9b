// References between components must not keep a destroyed subtree alive.
#include <gtest/gtest.h>

#include "platform/content/Registry.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

// Counts its own instances, so live tells when the memory is really released, which can be later
// than when the component is destroyed.
class LinkHolder : public Component {
    GEMFALL_COMPONENT(LinkHolder, Component)
public:
    static inline int live = 0;
    LinkHolder() { ++live; }
    ~LinkHolder() override { --live; }
    Ref<Node> node;
    Ref<LinkHolder> peer;
    std::vector<Ref<LinkHolder>> others;
};

void LinkHolder::Reflect(TypeBuilder<LinkHolder>& t) {
    t.Field("node", &LinkHolder::node).Field("peer", &LinkHolder::peer).Field("others", &LinkHolder::others);
}
GEMFALL_REGISTER_COMPONENT(LinkHolder)

}  // namespace

TEST(Lifetime, CyclesThroughNodesAndComponentsAreFreedOnDestruction) {
    Scene scene(std::make_unique<ManualClock>());
    {
        auto parent = Node::Create("parent", scene.Root());
        auto child = Node::Create("child", parent);
        auto a = parent->AddComponent<LinkHolder>();
        auto b = child->AddComponent<LinkHolder>();
        a->node = parent;  // a component holding its own node
        a->peer = b;       // and a pair pointing at each other
        b->peer = a;
        b->node = parent;
        // The list holds b itself as well as its peer, so even a single component forms a cycle.
        b->others = {a, b};
        scene.RunFrame();
        Node::Destroy(parent);
        // Destroy only marks the node; this second frame carries it out at its end.
        scene.RunFrame();
        EXPECT_FALSE(a);
        EXPECT_EQ(a->peer.Get(), nullptr) << "a dead component lets go of its references";
        EXPECT_EQ(LinkHolder::live, 2) << "still held by this test";
    }
    // The block's own references are gone by now, so a link left inside the cycle would keep this
    // above 0.
    EXPECT_EQ(LinkHolder::live, 0);
}

TEST(Lifetime, ADeadComponentStillReachesItsDeadNode) {
    Scene scene(std::make_unique<ManualClock>());
    // Declared outside the block so that it outlives n, the test's own reference to the node.
    Ref<LinkHolder> held;
    {
        auto n = Node::Create("n", scene.Root());
        held = n->AddComponent<LinkHolder>();
        Node::DestroyImmediate(n);
    }
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(held->NodePtr(), nullptr);
    EXPECT_EQ(held->NodePtr()->Name(), "n");
    EXPECT_FALSE(held->GetNode()) << "reads as none";
}
