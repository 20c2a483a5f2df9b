#include "platform/content/Instantiate.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/async/Error.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"

namespace engine {

// An empty reference is never recorded, so it comes back unchanged, just like one that points
// outside the subtree.
Ref<Node> CloneContext::Map(const Ref<Node>& original) const {
    const auto it = nodes_.find(original.Get());
    return it == nodes_.end() ? original : it->second;
}

namespace {

using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

std::shared_ptr<Component> CopyComponent(const Node& node, const Component& original) {
    const TypeInfo* type = original.Type();
    const std::string cxxType = detail::DemangledName(typeid(original));
    if (!type)
        throw InvalidOperationError("cannot copy node '" + node.Path() + "': its component " + cxxType +
                                    " is not registered (GEMFALL_COMPONENT / GEMFALL_REGISTER_COMPONENT)");
    if (!type->create)
        throw InvalidOperationError("cannot copy node '" + node.Path() + "': component type '" + type->name +
                                    "' cannot be made");
    auto copy = type->create();
    // A subclass that does not declare GEMFALL_COMPONENT itself inherits its
    // base's registration, whose factory would make the wrong type.
    const Component& made = *copy;
    if (typeid(made) != typeid(original))
        throw InvalidOperationError("cannot copy node '" + node.Path() + "': its component " + cxxType +
                                    " is registered only through its base '" + type->name + "'");
    // Instantiate reads the type from the copy to find which fields to copy; without it the field
    // pass would skip this component.
    ComponentTypeAccess::SetType(*copy, type);
    copy->SetEnabled(original.Enabled());
    return copy;
}

void CopyNodeInto(const Node& original, const Ref<Node>& copy, CloneContext& ctx, ComponentPairs& pairs) {
    ctx.Record(original, copy);
    copy->SetActive(original.ActiveSelf());
    copy->SetLocalPosition(original.LocalPosition());
    copy->SetLocalScale(original.LocalScale());
    copy->SetLocalRotation(original.LocalRotation());
    for (const auto& c : original.Components()) {
        if (!c) continue;
        const auto made = CopyComponent(original, *c);
        copy->Attach(made);
        ctx.Record(*c, made);
        pairs.emplace_back(c.Get(), made.get());
    }
    for (const auto& child : original.Children()) {
        if (!child) continue;
        const auto childCopy = Node::Create(child->Name(), copy);
        CopyNodeInto(*child, childCopy, ctx, pairs);
    }
}

// Overwrites each registered field with that of a newly made component. The context is empty, so
// Map hands back the blank's own references and nothing is remapped.
void ResetFields(const Node& node, const CloneContext& none) {
    for (const auto& c : node.Components()) {
        const TypeInfo* type = c->Type();
        if (!type || !type->create) continue;
        const auto blank = type->create();
        for (const TypeInfo* t = type; t; t = t->base)
            for (const auto& f : t->fields) f.copy(*c, *blank, none);
    }
    for (const auto& child : node.Children()) ResetFields(*child, none);
}

}  // namespace

void detail::ReleaseDetached(const Ref<Node>& root) {
    if (!root) return;
    ResetFields(*root, CloneContext{});
    Node::DestroyImmediate(root);
}

Ref<Node> Instantiate(const Ref<Node>& original, const Ref<Node>& parent) {
    if (!original.Get()) throw MissingArgumentError("original");
    if (!original) throw InvalidOperationError("cannot copy destroyed node '" + original->Name() + "'");

    // Built detached, so that nothing awakes before every field is in place.
    auto copy = Node::Create(original->Name());
    try {
        CloneContext ctx;
        ComponentPairs pairs;
        CopyNodeInto(*original, copy, ctx, pairs);
        for (const auto& [src, dst] : pairs) {
            std::vector<const TypeInfo*> chain;
            for (const TypeInfo* t = dst->Type(); t; t = t->base) chain.push_back(t);
            for (auto t = chain.rbegin(); t != chain.rend(); ++t)
                for (const auto& f : (*t)->fields) f.copy(*dst, *src, ctx);
        }
        if (parent.Get()) copy->SetParent(parent);
    } catch (...) {
        detail::ReleaseDetached(copy);
        throw;
    }
    return copy;
}

Ref<Node> Instantiate(const std::shared_ptr<Prefab>& prefab, const Ref<Node>& parent) {
    if (!prefab) throw MissingArgumentError("prefab");
    return Instantiate(prefab->Root(), parent);
}

}  // namespace engine
