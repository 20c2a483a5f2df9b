#pragma once
// The component registry: each component type's name, factory, fields (typed
// setters from JSON, copying for template copies) and named methods (button
// handlers, timeline events, the task adapter's table).
//
// A component type declares GEMFALL_COMPONENT(Type, Base) in its class and
// registers once, from its .cpp file:
//
//   void Game::Reflect(engine::TypeBuilder<Game>& t) {
//       t.Field("xCount", &Game::xCount).Method("GenBubbles", &Game::GenBubbles);
//   }
//   GEMFALL_REGISTER_COMPONENT(Game)
//
// Reflect is a static member, so it may bind non-public fields and methods.
// The game's libraries link whole, so every registration in them runs.
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace engine {

using ArgList = std::vector<std::any>;

// An argument that does not fit the parameter it is passed for.
class ArgumentTypeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class LoadContext;   // resolves references while a prefab is read (PrefabLoader.h)
class CloneContext;  // maps nodes of a template to their copies (Instantiate.h)

struct FieldInfo {
    std::string name;
    // Sets the field from its JSON value; throws with a reason on bad input.
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    // Copies the field from the template's component to its copy, mapping
    // references into the copied subtree.
    std::function<void(Component& dst, const Component& src, const CloneContext&)> copy;
    // For fields that hold other objects (references, prefabs, lists of them):
    // drops what they hold when the component is destroyed, so references
    // between dead components never keep each other alive. Empty otherwise.
    std::function<void(Component&)> release;
};

struct MethodInfo {
    std::string name;
    size_t arity = 0;
    // Calls the method with exactly `arity` arguments converted to its
    // parameter types; throws ArgumentTypeError on a mismatch.
    std::function<void(Component&, ArgList&)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo* other) const;
};

class Registry {
public:
    static Registry& Instance();
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;
    TypeInfo& Add(std::string name);

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> types_;
};

// Conversions from an argument value to a parameter type: exact type, or a
// number to another number or enumeration, or a C string to std::string.
template <class P>
P ArgCast(std::any& a, size_t index);

// JSON codec of a field type; specialised in FieldCodec.h for engine types.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(std::string name, M C::* member);

    template <class C, class R, class... P>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(std::string name, R (C::*fn)(P...)) {
        MethodInfo m;
        m.name = std::move(name);
        m.arity = sizeof...(P);
        m.invoke = [fn](Component& self, ArgList& args) {
            if (args.size() != sizeof...(P))
                throw ArgumentTypeError("expected " + std::to_string(sizeof...(P)) + " arguments, got " +
                                        std::to_string(args.size()));
            Call(static_cast<T&>(self), fn, args, std::index_sequence_for<P...>{});
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    TypeInfo& Info() { return info_; }

private:
    template <class C, class R, class... P, size_t... I>
    static void Call(T& self, R (C::*fn)(P...), ArgList& args, std::index_sequence<I...>) {
        (self.*fn)(ArgCast<std::remove_cvref_t<P>>(args[I], I)...);
    }
    TypeInfo& info_;
};

namespace detail {
template <class T, class Base>
const TypeInfo* RegisterType(const char* name) {
    TypeInfo& info = Registry::Instance().Add(name);
    if constexpr (!std::is_same_v<Base, Component>) info.base = Base::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] {
            auto c = std::make_shared<T>();
            ComponentTypeAccess::SetWantsUpdate(*c, OverridesUpdate<T>());
            return std::static_pointer_cast<Component>(c);
        };
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    return &info;
}
}  // namespace detail

// The registered type of T (a class that uses GEMFALL_COMPONENT).
template <class T>
const TypeInfo* TypeOf() {
    return T::StaticType();
}

// Makes a registered component by type name and attaches it to `node`.
Ref<Component> AddComponentByName(const Ref<Node>& node, std::string_view typeName);

}  // namespace engine

// In the class body: declares the type's registration hooks.
//   class Game : public engine::Component { GEMFALL_COMPONENT(Game, engine::Component) ... };
#define GEMFALL_COMPONENT(T, BASE)                      \
public:                                                 \
    using BaseType = BASE;                              \
    static const ::engine::TypeInfo* StaticType();      \
    static void Reflect(::engine::TypeBuilder<T>& t);

// In the .cpp, inside the class's namespace: registers the type under its
// class name at start-up (bases first, on demand).
#define GEMFALL_REGISTER_COMPONENT(T)                                                     \
    const ::engine::TypeInfo* T::StaticType() {                                           \
        static const ::engine::TypeInfo* const info =                                     \
            ::engine::detail::RegisterType<T, T::BaseType>(#T);                           \
        return info;                                                                      \
    }                                                                                     \
    namespace {                                                                           \
    [[maybe_unused]] const ::engine::TypeInfo* const gemfallRegistered_##T = T::StaticType(); \
    }

// TypeBuilder::Field and the field codecs.
#include "platform/content/FieldCodec.h"

// Method binding needs the argument conversions.
#include "platform/content/ArgCast.h"
