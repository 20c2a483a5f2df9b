#pragma once
// Base of every scene component. The engine calls the four notifications:
// Awake when the component is created (on a node that is active in the scene),
// Start on the first frame after that, Update every frame while its node is
// active and it is enabled, OnDestroy when it or its node is destroyed.
#include <array>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/async/FlowScope.h"
#include "platform/core/Object.h"

namespace engine {

class Node;
class Scene;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override;

    // The node this component sits on; none once that node's memory is gone.
    Ref<Node> GetNode() const;
    Node* NodePtr() const noexcept { return node_; }

    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
    // Awake has run and the component has not been destroyed.
    bool IsAwake() const noexcept { return awake_ && IsAlive(); }
    // Start has run (or is running).
    bool HasStarted() const noexcept { return started_; }

    // Sibling lookups, as on the node.
    template <class T>
    Ref<T> GetComponent() const;

    // The registered type, set when made through the registry or AddComponent.
    const TypeInfo* Type() const noexcept { return type_; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    // For single-instance mixins: runs just before Awake (created) and just
    // after OnDestroy (destroyed).
    virtual void OnLifecycle(bool /*created*/) {}

    // This component's flows: a member coroutine that starts with `co_await Flows();` is abandoned, never
    // resumed, once the component is destroyed (FlowScope).
    FlowScope& Flows() noexcept { return flows_; }

private:
    friend class Node;
    friend class Scene;
    friend struct ComponentAccess;
    friend struct ComponentTypeAccess;
    template <class T, class C>
    friend auto As(C* c) noexcept;

    // Answers of earlier casts of this object (see As). A component's type
    // never changes, so an answer holds for its life.
    struct CastMemo {
        const std::type_info* type = nullptr;  // static storage
        bool is = false;
    };
    mutable std::array<CastMemo, 6> castMemo_{};

    FlowScope flows_;
    Node* node_ = nullptr;  // cleared by ~Node; never owning while the node lives
    std::shared_ptr<Node> deadNode_;  // once destroyed: keeps node_ valid for late readers
    const TypeInfo* type_ = nullptr;  // in the registry, which lives for the process
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool wantsUpdate_ = true;
};

// dynamic_cast<T*>(c), remembered per object: the frame's walks ask every
// component the same few questions, and a failing dynamic_cast compares type
// names. Null for null.
template <class T, class C>
auto As(C* c) noexcept {
    static_assert(std::is_base_of_v<Component, std::remove_const_t<C>>);
    using Out = std::conditional_t<std::is_const_v<C>, const T*, T*>;
    if (!c) return static_cast<Out>(nullptr);
    const std::type_info* key = &typeid(T);
    const auto cast = [c]() -> Out {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<Out>(c);  // a plain downcast once the answer is known to be yes
        else
            return dynamic_cast<Out>(c);
    };
    for (auto& memo : c->castMemo_) {
        if (memo.type == key) return memo.is ? cast() : static_cast<Out>(nullptr);
        if (!memo.type) {
            Out out = dynamic_cast<Out>(c);
            memo = {key, out != nullptr};
            return out;
        }
    }
    return dynamic_cast<Out>(c);
}

namespace detail {
// True when T (or a base between it and Component) overrides Update, so
// components that never update cost nothing per frame.
template <class T>
constexpr bool OverridesUpdate() {
    struct Probe : T {
        using T::Update;
    };
    return !std::is_same_v<decltype(&Probe::Update), void (Component::*)()>;
}
}  // namespace detail

// Lets the registry stamp a component with its registered type.
struct ComponentTypeAccess {
    static void SetType(Component& c, const TypeInfo* t) noexcept { c.type_ = t; }
    static void SetWantsUpdate(Component& c, bool wants) noexcept { c.wantsUpdate_ = wants; }
};

}  // namespace engine
