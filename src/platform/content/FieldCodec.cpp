/*
 * Converts JSON values into vectors and colours, and holds the non-template helpers that the codec
 * templates share. The Load functions check the shape of the whole value before they assign, so a
 * FieldValueError leaves the target field as it was. Node references are not looked up here but
 * queued on the LoadContext.
 */
#include "platform/content/FieldCodec.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace detail {

std::string Expected(std::string_view what, const nlohmann::json& got) {
    std::string out = "expected " + std::string(what) + ", got " + got.type_name();
    if (got.is_number()) out += " " + got.dump();
    return out;
}

// __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If demangling fails,
// the mangled name is returned instead.
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(type.name());
}

double NumberFromJson(const nlohmann::json& j) {
    if (!j.is_number()) throw FieldValueError(Expected("a number", j));
    return j.get<double>();
}

// Null and "" return without queueing anything, so a caller that wants an empty reference clears
// its field beforehand, as the Ref codecs do.
void LoadNodeRef(const nlohmann::json& j, std::function<void(const Ref<Node>&)> assign, LoadContext& ctx) {
    if (j.is_null()) return;
    if (!j.is_string()) throw FieldValueError(Expected("a node path (string)", j));
    auto path = j.get<std::string>();
    if (!path.empty()) ctx.ResolveLater(std::move(path), std::move(assign));
}

}  // namespace detail

namespace {
// The size check is what lets callers index the first minCount elements without testing again.
std::vector<float> Numbers(const nlohmann::json& j, size_t minCount, size_t maxCount, std::string_view what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) throw FieldValueError(detail::Expected(what, j));
    std::vector<float> out;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw FieldValueError("element " + std::to_string(i) + ": " + detail::Expected("a number", j[i]));
        out.push_back(j[i].get<float>());
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color ColorFromHex(const std::string& s) {
    const auto bad = [&] { return FieldValueError("'" + s + "' is not a colour (#RRGGBB or #RRGGBBAA)"); };
    // The length test comes first, so s[0] exists and s[i + 1] below stays in range. "#FF8000"
    // gives 1, 128/255 (about 0.502) and 0; the loop writes three channels, so alpha keeps its
    // initial 1.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw bad();
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) throw bad();
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}
}  // namespace

void FieldCodec<Vec2>::Load(const nlohmann::json& j, Vec2& out, LoadContext&) {
    const auto v = Numbers(j, 2, 2, "an array [x, y]");
    out = {v[0], v[1]};
}

void FieldCodec<Vec3>::Load(const nlohmann::json& j, Vec3& out, LoadContext&) {
    const auto v = Numbers(j, 2, 3, "an array [x, y] or [x, y, z]");
    out = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
}

void FieldCodec<Color>::Load(const nlohmann::json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
        out = ColorFromHex(j.get<std::string>());
        return;
    }
    const auto v = Numbers(j, 3, 4, "a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\")");
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    for (size_t i = 0; i < v.size(); ++i)
        if (!(v[i] >= 0.0f && v[i] <= 1.0f))
            throw FieldValueError("element " + std::to_string(i) + ": " + j[i].dump() + " is outside 0..1");
    out = {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
}

}  // namespace engine
