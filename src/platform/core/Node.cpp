#include "platform/core/Node.h"

#include <algorithm>
#include <stdexcept>

#include "platform/async/Error.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Scene.h"
#include "platform/util/Log.h"

namespace engine {

Ref<Node> Node::Create(std::string name, const Ref<Node>& parent) {
    auto node = Ref<Node>(std::make_shared<Node>(Key{}, std::move(name)));
    if (parent) node->SetParent(parent);
    return node;
}

Node::~Node() {
    // Components and children can outlive this node through other Refs, so their raw pointers back
    // to it must go.
    for (auto& c : components_) c->node_ = nullptr;
    for (auto& child : children_) child->parent_ = nullptr;
}

Ref<Node> Node::Parent() const { return parent_ ? SelfRef(parent_) : nullptr; }

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(const Ref<Node>& parent, bool keepWorld) {
    if (!IsAlive()) return;
    // Get() still gives the pointer of a destroyed node, while the plain test is false; that tells
    // it from a null parent, which detaches.
    if (parent.Get() && !parent) throw InvalidOperationError("cannot attach '" + name_ + "' to a destroyed node");
    if (parent.Get() == this || (parent && parent->IsDescendantOf(this)))
        throw InvalidOperationError("cannot attach '" + name_ + "' under itself");
    if (parent_ == parent.Get()) return;

    // Taken before the links change, because WorldMatrix walks up through parent_.
    const Affine2D world = WorldMatrix();
    // Keeps the node alive when the old parent's list drops what may be its last Ref.
    auto self = SelfRef(this);
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [this](const Ref<Node>& n) { return n.Get() == this; }));
    }
    parent_ = parent.Get();
    if (parent_) parent_->children_.push_back(self);

    if (keepWorld) {
        // Solves parent * local = world for local: under a parent at x 10 with scale 2, world x 30
        // becomes local x 10.
        const Affine2D local = parent_ ? parent_->WorldMatrix().Inverse() * world : world;
        localPosition_ = {local.tx, local.ty, local.tz};
        localRotation_ = local.RotationDegrees();
        const Vec2 s = local.Scale();
        localScale_ = {s.x, s.y, localScale_.z};
    }

    // The scene must be set first, since RefreshActive reads it. A node without a parent ends up
    // in no scene and inactive.
    SetSceneRecursive(parent_ ? parent_->scene_ : nullptr);
    std::vector<Node*> activated;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : false, activated);
    if (scene_ && !activated.empty()) scene_->AwakeActivated(activated);
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find_if(s.begin(), s.end(), [this](const Ref<Node>& n) { return n.Get() == this; }) - s.begin());
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](const Ref<Node>& n) { return n.Get() == this; });
    Ref<Node> self = *it;
    s.erase(it);
    // Clamped after the removal, so with four siblings the range is 0 to 3 and larger values mean
    // last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, std::move(self));
}

Ref<Node> Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skipped parts make "a//b" the same as "a/b", and an empty path gives this node.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            if (!cur) return nullptr;
            continue;
        }
        const Node* next = nullptr;
        // Among living children of the same name the first wins.
        for (const auto& c : cur->children_)
            if (c && c->name_ == part) {
                next = c.Get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return SelfRef(const_cast<Node*>(cur));
}

std::string Node::Path() const {
    std::string out = name_;
    for (const Node* n = parent_; n; n = n->parent_) out = n->name_ + "/" + out;
    return out;
}

void Node::SetActive(bool active) {
    if (!IsAlive() || activeSelf_ == active) return;
    activeSelf_ = active;
    std::vector<Node*> activated;
    // A parentless node that has a scene is treated as if its parent were active.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
    RefreshActive(parentActive, activated);
    if (scene_ && !activated.empty()) scene_->AwakeActivated(activated);
}

void Node::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void Node::RefreshActive(bool parentActive, std::vector<Node*>& activated) {
    const bool now = activeSelf_ && parentActive && scene_ != nullptr && IsAlive();
    // Added before the recursion, so a parent precedes its children in the list; nodes that were
    // already active are left out.
    if (now && !activeInHierarchy_) activated.push_back(this);
    activeInHierarchy_ = now;
    for (auto& c : children_) c->RefreshActive(now, activated);
}

Affine2D Node::WorldMatrix() const {
    const Affine2D local = LocalMatrix();
    // Recomputed up to the topmost node on each call, so the cost grows with depth.
    return parent_ ? parent_->WorldMatrix() * local : local;
}

void Node::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world;
}

float Node::Rotation() const { return WorldMatrix().RotationDegrees(); }

void Node::Attach(const std::shared_ptr<Component>& component) {
    if (!IsAlive()) throw InvalidOperationError("cannot add a component to destroyed node '" + name_ + "'");
    // node_ stays set when a component is destroyed with its node, so it cannot be attached again.
    if (component->node_) throw InvalidOperationError("component already belongs to a node");
    component->node_ = this;
    components_.emplace_back(component);
    if (scene_ && activeInHierarchy_) scene_->AwakeActivated({this});
}

void Node::Destroy(const Ref<Node>& node) {
    if (!node) return;
    // Only nodes in a scene, other than its root, are queued; the root and detached nodes go at
    // once.
    if (node->scene_ && node.Get() != node->scene_->Root().Get())
        node->scene_->QueueDestroy(node);
    else
        DestroyImmediate(node);
}

void Node::DestroyImmediate(const Ref<Node>& node) {
    if (!node) return;
    // A copy, because the argument may be the very list element erased below.
    Ref<Node> keep = node;
    if (keep->parent_) {
        auto& siblings = keep->parent_->children_;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const Ref<Node>& n) { return n.Get() == keep.Get(); }));
        keep->parent_ = nullptr;
    }
    keep->DestroySubtree();
}

void Node::DestroySubtree() {
    MarkDestroyed();
    const auto components = components_;
    for (const auto& c : components) {
        Component& comp = *c;
        if (comp.awake_ && comp.IsAlive()) {
            try {
                comp.OnDestroy();
            } catch (const std::exception& e) {
                log::Error("OnDestroy on '" + Path() + "' failed: " + e.what());
            }
            comp.OnLifecycle(false);
        }
        comp.MarkDestroyed();
        comp.flows_.Abandon();
        // Dead components let go of what their fields hold, and the dead node
        // lets go of its components, so no cycle outlives the destruction. A
        // component still held elsewhere keeps its node's memory instead.
        if (const TypeInfo* type = comp.type_)
            for (const TypeInfo* t = type; t; t = t->base)
                for (const auto& f : t->fields)
                    if (f.release) f.release(comp);
        comp.deadNode_ = std::static_pointer_cast<Node>(shared_from_this());
    }
    components_.clear();
    const auto children = std::move(children_);
    children_.clear();
    for (const auto& child : children) {
        child->parent_ = nullptr;
        if (child->IsAlive()) child->DestroySubtree();
    }
    activeInHierarchy_ = false;
    scene_ = nullptr;
}

}  // namespace engine
