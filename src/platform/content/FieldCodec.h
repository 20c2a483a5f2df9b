#pragma once
// JSON codecs of component fields, and the definition of TypeBuilder::Field.
//
// A codec reads a field in place from its JSON value (throwing FieldValueError
// with a reason on bad input) and, where the value holds references, copies it
// from a template's component to the copy with the references remapped. Game
// code may specialise FieldCodec for its own value types:
//
//   template <> struct engine::FieldCodec<gemfall::PanelTemplate> {
//       static void Load(const nlohmann::json& j, gemfall::PanelTemplate& out, engine::LoadContext& ctx);
//       static void Copy(const gemfall::PanelTemplate& src, gemfall::PanelTemplate& dst,
//                        const engine::CloneContext& ctx);  // optional: plain assignment otherwise
//   };
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Math.h"

namespace engine {

// A JSON value that does not fit the field it is given for.
class FieldValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

namespace detail {
// "expected <what>, got <JSON type>" (numbers quoted by value).
std::string Expected(std::string_view what, const nlohmann::json& got);
std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
    if constexpr (requires { T::StaticType(); })
        return T::StaticType()->name;
    else
        return DemangledName(typeid(T));
}

template <class T>
T IntegerFromJson(const nlohmann::json& j, std::string_view what = "an integer") {
    // Wide types of the same signedness, since std::cmp_* rejects character types.
    using Wide = std::conditional_t<std::is_signed_v<T>, std::intmax_t, std::uintmax_t>;
    constexpr Wide lo = std::numeric_limits<T>::min();
    constexpr Wide hi = std::numeric_limits<T>::max();
    auto checked = [&](auto v) {
        if (std::cmp_less(v, lo) || std::cmp_greater(v, hi))
            throw FieldValueError(std::to_string(v) + " is out of range (" + std::to_string(lo) + " to " +
                                  std::to_string(hi) + ")");
        return static_cast<T>(v);
    };
    // Unsigned first: nlohmann reports non-negative integers as both.
    if (j.is_number_unsigned()) return checked(j.get<std::uint64_t>());
    if (j.is_number_integer()) return checked(j.get<std::int64_t>());
    throw FieldValueError(Expected(what, j));
}

double NumberFromJson(const nlohmann::json& j);
// Defers `assign` to the node a path names; null and "" leave the field as it is.
void LoadNodeRef(const nlohmann::json& j, std::function<void(const Ref<Node>&)> assign, LoadContext& ctx);
}  // namespace detail

template <class M>
concept HasFieldCodec = requires(const nlohmann::json& j, M& m, LoadContext& ctx) {
    FieldCodec<M>::Load(j, m, ctx);
};

namespace detail {
// Copies through the codec when it remaps references, else by assignment.
template <class M>
void CopyFieldValue(const M& src, M& dst, const CloneContext& ctx) {
    if constexpr (requires { FieldCodec<M>::Copy(src, dst, ctx); })
        FieldCodec<M>::Copy(src, dst, ctx);
    else
        dst = src;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void Load(const nlohmann::json& j, bool& out, LoadContext&) {
        if (!j.is_boolean()) throw FieldValueError(detail::Expected("a boolean", j));
        out = j.get<bool>();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Load(const nlohmann::json& j, T& out, LoadContext&) { out = detail::IntegerFromJson<T>(j); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Load(const nlohmann::json& j, T& out, LoadContext&) {
        const double v = detail::NumberFromJson(j);
        if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            throw FieldValueError(j.dump() + " is out of range for " + detail::DemangledName(typeid(T)));
        out = static_cast<T>(v);
    }
};

// Enumerations are stored as their integer values.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Load(const nlohmann::json& j, E& out, LoadContext&) {
        out = static_cast<E>(detail::IntegerFromJson<std::underlying_type_t<E>>(j, "an integer (enumeration value)"));
    }
};

template <>
struct FieldCodec<std::string> {
    static void Load(const nlohmann::json& j, std::string& out, LoadContext&) {
        if (!j.is_string()) throw FieldValueError(detail::Expected("a string", j));
        out = j.get<std::string>();
    }
};

// [x, y]
template <>
struct FieldCodec<Vec2> {
    static void Load(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
};

// [x, y] or [x, y, z]; z defaults to 0.
template <>
struct FieldCodec<Vec3> {
    static void Load(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
};

// [r, g, b], [r, g, b, a] with components in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Load(const nlohmann::json& j, Color& out, LoadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>, void> {
    static void Load(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) throw FieldValueError(detail::Expected("an array", j));
        // Sized before the elements load: references resolve into the elements later.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                if constexpr (std::is_same_v<T, bool>) {
                    bool v = false;
                    FieldCodec<bool>::Load(j[i], v, ctx);
                    out[i] = v;
                } else {
                    FieldCodec<T>::Load(j[i], out[i], ctx);
                }
            } catch (const std::exception& e) {
                throw FieldValueError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneContext& ctx) {
        dst = src;
        if constexpr (!std::is_same_v<T, bool>)
            for (size_t i = 0; i < src.size(); ++i) detail::CopyFieldValue(src[i], dst[i], ctx);
    }
};

// A node path relative to the prefab's root ("." is the root itself); "" or
// null is none. Resolved once the whole tree is built.
template <>
struct FieldCodec<Ref<Node>> {
    static void Load(const nlohmann::json& j, Ref<Node>& out, LoadContext& ctx) {
        out = nullptr;
        detail::LoadNodeRef(
            j, [&out](const Ref<Node>& n) { out = n; }, ctx);
    }
    static void Copy(const Ref<Node>& src, Ref<Node>& dst, const CloneContext& ctx) { dst = ctx.Map(src); }
};

// The same path; the component of type C on that node, which must exist.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Load(const nlohmann::json& j, Ref<C>& out, LoadContext& ctx) {
        // `out` lives in a component of the tree being built, which outlives the resolution.
        out = nullptr;
        detail::LoadNodeRef(
            j,
            [&out](const Ref<Node>& n) {
                out = n->GetComponent<C>();
                if (!out)
                    throw FieldValueError("node '" + n->Path() + "' has no " + detail::TypeName<C>() + " component");
            },
            ctx);
    }
    static void Copy(const Ref<C>& src, Ref<C>& dst, const CloneContext& ctx) { dst = ctx.Map(src); }
};

// A prefab asset by its path under the assets root, through the prefab cache;
// "" or null is none.
template <>
struct FieldCodec<std::shared_ptr<Prefab>> {
    static void Load(const nlohmann::json& j, std::shared_ptr<Prefab>& out, LoadContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) throw FieldValueError(detail::Expected("a prefab path (string)", j));
        const auto path = j.get<std::string>();
        if (!path.empty()) out = ctx.LoadPrefab(path);
    }
};

namespace detail {
// Field types that hold other objects: references, shared assets, lists of them.
template <class M>
struct HoldsObjects : std::false_type {};
template <class U>
struct HoldsObjects<Ref<U>> : std::true_type {};
template <class U>
struct HoldsObjects<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct HoldsObjects<std::vector<U>> : HoldsObjects<U> {};
}  // namespace detail

template <class T>
template <class C, class M>
    requires std::is_base_of_v<C, T>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M C::* member) {
    static_assert(!std::is_function_v<M>, "Field takes a data member; bind member functions with Method");
    static_assert(HasFieldCodec<M>, "no FieldCodec for this field's type (see FieldCodec.h)");
    FieldInfo f;
    f.name = std::move(name);
    f.load = [member](Component& self, const nlohmann::json& j, LoadContext& ctx) {
        FieldCodec<M>::Load(j, static_cast<T&>(self).*member, ctx);
    };
    f.copy = [member](Component& dst, const Component& src, const CloneContext& ctx) {
        detail::CopyFieldValue(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, ctx);
    };
    if constexpr (detail::HoldsObjects<M>::value) f.release = [member](Component& self) { static_cast<T&>(self).*member = M{}; };
    info_.fields.push_back(std::move(f));
    return *this;
}

}  // namespace engine
