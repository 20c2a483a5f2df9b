#pragma once
// Registering component types: the builder that fills a type's entry in the
// registry (platform/core/TypeInfo.h) with its name, factory, fields (typed
// setters from JSON, copying for template copies) and named methods (button
// handlers, timeline events, the task adapter's table).
//
// A component type declares GEMFALL_COMPONENT(Type, Base) in its class
// (platform/content/ComponentType.h) and registers once, from its .cpp file:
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

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/TypeInfo.h"

namespace engine {

// Conversions from an argument value to a parameter type: exact type, or a
// number to another number or enumeration, or a C string to std::string.
template <class P>
P ArgCast(std::any& a, size_t index);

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

// Makes a registered component by type name and attaches it to `node`.
Ref<Component> AddComponentByName(const Ref<Node>& node, std::string_view typeName);

}  // namespace engine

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
