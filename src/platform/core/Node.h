#pragma once
// A scene node: a name, a parent, ordered children, active flags, a local
// transform and the components it carries. Nodes are made with Node::Create
// and live in a Scene once attached under its root.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Scene;

class Node final : public Object {
public:
    static Ref<Node> Create(std::string name, const Ref<Node>& parent = nullptr);
    ~Node() override;

    const std::string& Name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- hierarchy ---
    Ref<Node> Parent() const;
    Node* ParentPtr() const noexcept { return parent_; }
    const std::vector<Ref<Node>>& Children() const noexcept { return children_; }
    size_t ChildCount() const noexcept { return children_.size(); }
    Ref<Node> Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // Appends this node to `parent`'s children (none detaches). With
    // keepWorld the world position, rotation and scale stay as they were.
    void SetParent(const Ref<Node>& parent, bool keepWorld = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // A descendant by a path of child names separated by '/', relative to this
    // node ("" or "." is the node itself). None when a step is missing.
    Ref<Node> Find(std::string_view path) const;
    // Names from the topmost ancestor down to this node, joined by '/'.
    std::string Path() const;
    bool IsDescendantOf(const Node* ancestor) const;

    Scene* GetScene() const noexcept { return scene_; }

    // --- activation ---
    bool ActiveSelf() const noexcept { return activeSelf_; }
    // Active itself, all its ancestors active, and inside a running scene.
    bool ActiveInHierarchy() const noexcept { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- transform (rotation in degrees about the view axis) ---
    Vec3 LocalPosition() const noexcept { return localPosition_; }
    void SetLocalPosition(Vec3 p) noexcept { localPosition_ = p; }
    Vec3 LocalScale() const noexcept { return localScale_; }
    void SetLocalScale(Vec3 s) noexcept { localScale_ = s; }
    float LocalRotation() const noexcept { return localRotation_; }
    void SetLocalRotation(float degrees) noexcept { localRotation_ = degrees; }

    Affine2D LocalMatrix() const { return Affine2D::FromTRS(localPosition_, localRotation_, localScale_); }
    Affine2D WorldMatrix() const;
    Vec3 Position() const { return WorldMatrix().Apply({}); }
    void SetPosition(Vec3 world);
    float Rotation() const;
    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

    // --- components ---
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<Component&>(*c).wantsUpdate_ = detail::OverridesUpdate<T>();
        if constexpr (requires { T::StaticType(); }) static_cast<Component&>(*c).type_ = T::StaticType();
        Attach(c);
        return Ref<T>(std::move(c));
    }
    // Attaches a component made elsewhere (the registry's factories).
    void Attach(const std::shared_ptr<Component>& component);

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.Get()); t && c) return Ref<T>(std::shared_ptr<T>(c.Shared(), t));
        return nullptr;
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : components_)
            if (auto* t = As<T>(c.Get()); t && c) out.emplace_back(std::shared_ptr<T>(c.Shared(), t));
        return out;
    }
    // Depth-first, this node first; inactive nodes only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (auto c = GetComponent<T>()) return c;
        for (const auto& child : children_)
            if (auto c = child->template GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<Ref<T>>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return;
        for (auto& c : GetComponents<T>()) out.push_back(std::move(c));
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    Ref<T> GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto c = n->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<Ref<Component>>& Components() const noexcept { return components_; }

    // --- destruction ---
    // Destroys the node and its subtree at the end of the current frame (at
    // once when it is not in a running scene).
    static void Destroy(const Ref<Node>& node);
    // Destroys the node and its subtree within the call: the node is detached,
    // then each node of the subtree, parent first, gets OnDestroy on its awake
    // components, after which everything in it reads as none.
    static void DestroyImmediate(const Ref<Node>& node);

private:
    friend class Scene;
    struct Key {};

public:
    Node(Key, std::string name) : name_(std::move(name)) {}

private:
    void SetSceneRecursive(Scene* scene);
    void RefreshActive(bool parentActive, std::vector<Node*>& activated);
    void DestroySubtree();

    std::string name_;
    Node* parent_ = nullptr;  // valid while attached: the parent holds us strongly
    std::vector<Ref<Node>> children_;
    std::vector<Ref<Component>> components_;
    Scene* scene_ = nullptr;  // the scene whose tree holds us; cleared when we leave it; never owning
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
};

template <class T>
Ref<T> Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace engine
