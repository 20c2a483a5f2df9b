#pragma once
// What a component's class body needs to declare its registration: the
// GEMFALL_COMPONENT macro and the names it uses. The registration itself,
// with its JSON field codecs, is platform/content/Registry.h, included by the
// .cpp file that registers the type, so headers that merely declare a
// component do not pull the JSON library into every file that includes them.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/TypeInfo.h"

namespace engine {

template <class T>
class TypeBuilder;

// JSON codec of a field type; specialised in FieldCodec.h for engine types,
// and by value types of their own (with nlohmann/json_fwd.hpp).
template <class T, class Enable = void>
struct FieldCodec;

// The registered type of T (a class that uses GEMFALL_COMPONENT).
template <class T>
const TypeInfo* TypeOf() {
    return T::StaticType();
}

}  // namespace engine

// In the class body: declares the type's registration hooks.
//   class Game : public engine::Component { GEMFALL_COMPONENT(Game, engine::Component) ... };
#define GEMFALL_COMPONENT(T, BASE)                 \
public:                                            \
    using BaseType = BASE;                         \
    static const ::engine::TypeInfo* StaticType(); \
    static void Reflect(::engine::TypeBuilder<T>& t);
