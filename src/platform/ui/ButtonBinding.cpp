#include "platform/ui/ButtonBinding.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "platform/content/FieldCodec.h"

namespace engine {

namespace {
const std::string kNone;

std::any ArgFromJson(const nlohmann::json& j, size_t index) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return detail::IntegerFromJson<int>(j);
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    throw FieldValueError("args[" + std::to_string(index) + "]: " + detail::Expected("a number, string or boolean", j));
}

std::string RequiredString(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end()) throw FieldValueError(std::string("a binding needs \"") + key + "\"");
    if (!it->is_string()) throw FieldValueError(std::string(key) + ": " + detail::Expected("a string", *it));
    return it->get<std::string>();
}
}  // namespace

const std::string& ButtonBinding::MethodName() const {
    return method ? method->name : kNone;
}

std::string ButtonBinding::Label() const {
    std::string label = MethodName();
    for (const auto& arg : args) {
        label += ' ';
        if (const auto* i = std::any_cast<int>(&arg))
            label += std::to_string(*i);
        else if (const auto* f = std::any_cast<float>(&arg))
            label += nlohmann::json(*f).dump();
        else if (const auto* b = std::any_cast<bool>(&arg))
            label += *b ? "true" : "false";
        else if (const auto* text = std::any_cast<std::string>(&arg))
            label += *text;
    }
    return label;
}

void ButtonBinding::Invoke() const {
    if (!target || !method) return;
    ArgList copy = args;  // invoke may convert arguments in place
    method->invoke(*target, copy);
}

const MethodInfo* LoadHandlerBinding(const nlohmann::json& j, std::span<const std::string_view> allowed,
                                     Ref<Component>& target, LoadContext& ctx) {
    if (!j.is_object()) throw FieldValueError(detail::Expected("a binding object {target, component, method}", j));
    for (const auto& [key, _] : j.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string keys;
            for (const auto k : allowed) keys += (keys.empty() ? "" : ", ") + std::string(k);
            throw FieldValueError("unknown key '" + key + "' (a binding takes " + keys + ")");
        }
    const std::string path = RequiredString(j, "target");
    const std::string typeName = RequiredString(j, "component");
    const std::string methodName = RequiredString(j, "method");
    const TypeInfo* type = Registry::Instance().Find(typeName);
    if (!type) throw FieldValueError("unknown component type '" + typeName + "'");
    const MethodInfo* method = type->FindMethod(methodName);
    if (!method) throw FieldValueError(typeName + " has no method '" + methodName + "'");
    ctx.ResolveLater(path.empty() ? std::string(".") : path, [&target, type](const Ref<Node>& node) {
        for (const auto& c : node->Components())
            if (c && c->Type() && c->Type()->IsA(type)) {
                target = c;
                return;
            }
        throw FieldValueError("node '" + node->Path() + "' has no " + type->name + " component");
    });
    return method;
}

void FieldCodec<ButtonBinding, void>::Load(const nlohmann::json& j, ButtonBinding& out, LoadContext& ctx) {
    static constexpr std::array<std::string_view, 4> kKeys = {"target", "component", "method", "args"};
    out = {};
    // `out` is an element of a field of a component being built; it outlives the resolution.
    const MethodInfo* method = LoadHandlerBinding(j, kKeys, out.target, ctx);
    if (const auto args = j.find("args"); args != j.end()) {
        if (!args->is_array()) throw FieldValueError("args: " + detail::Expected("an array", *args));
        for (size_t i = 0; i < args->size(); ++i) out.args.push_back(ArgFromJson((*args)[i], i));
    }
    if (out.args.size() != method->arity)
        throw FieldValueError(method->name + " takes " + std::to_string(method->arity) +
                              " arguments, the binding gives " + std::to_string(out.args.size()));
    out.method = method;
}

void FieldCodec<ButtonBinding, void>::Copy(const ButtonBinding& src, ButtonBinding& dst, const CloneContext& ctx) {
    dst = src;
    dst.target = ctx.Map(src.target);
}

}  // namespace engine
