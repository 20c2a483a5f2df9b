#pragma once
// Copies of template nodes: a live node of the scene or a prefab's template,
// with its subtree, its registered components and their fields.
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"

namespace engine {

class Prefab;

// Maps the nodes and components of a copied subtree to their copies.
class CloneContext {
public:
    // The copy of `original` when it lies in the copied subtree; otherwise `original` itself.
    Ref<Node> Map(const Ref<Node>& original) const;
    template <class C>
        requires std::is_base_of_v<Component, C>
    Ref<C> Map(const Ref<C>& original) const {
        const auto it = components_.find(original.Get());
        return it == components_.end() ? original : Ref<C>(std::static_pointer_cast<C>(it->second));
    }

    // Used while the copy is built.
    void Record(const Node& original, const Ref<Node>& copy) { nodes_[&original] = copy; }
    void Record(const Component& original, const std::shared_ptr<Component>& copy) { components_[&original] = copy; }

private:
    std::unordered_map<const Node*, Ref<Node>> nodes_;
    std::unordered_map<const Component*, std::shared_ptr<Component>> components_;
};

// Copies `original` and its subtree (names, active flags, local transforms,
// components with every registered field, references into the subtree
// remapped to the copies), then attaches the copy under `parent` (none leaves
// it detached). Awake runs within the call on the copy's components whose
// nodes are active in the scene; Start on the following frame.
// Throws InvalidOperationError, attaching nothing, when a component of the
// subtree is not registered.
Ref<Node> Instantiate(const Ref<Node>& original, const Ref<Node>& parent);
// A copy of the prefab's template root.
Ref<Node> Instantiate(const std::shared_ptr<Prefab>& prefab, const Ref<Node>& parent);

namespace detail {
// Destroys a detached tree whose components never awoke. Their registered
// fields are reset first: references among them (or to their own node) would
// otherwise keep the tree alive.
void ReleaseDetached(const Ref<Node>& root);
}  // namespace detail

}  // namespace engine
