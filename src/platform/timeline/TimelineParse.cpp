/*
 * Typed access to the members of a JSON object, with errors that name the key and what was found
 * there. The readers build on each other: OptionalMember checks that the container is an object,
 * Member adds the demand that the key exists, and the typed readers check the value on top of
 * that. Colours and eases have their own readers because they accept several spellings or a fixed
 * set of names.
 */
#include "platform/timeline/TimelineParse.h"

#include <array>
#include <cmath>

namespace engine::timeline::parse {

namespace {
// The size must match the number of entries. Too many entries fail to compile, while too few leave
// blank ones at the end that an empty name would match.
constexpr std::array<std::pair<std::string_view, Ease>, 22> kEases{{
    {"Linear", Ease::Linear},       {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},     {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InCirc", Ease::InCirc},       {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc}, {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack}, {"OutBounce", Ease::OutBounce},   {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
}};

// Being noreturn, it lets callers go on to use the value right after their type check.
[[noreturn]] void WrongType(std::string_view key, std::string_view what, const nlohmann::json& got) {
    throw TimelineFormatError("'" + std::string(key) + "' must be " + std::string(what) + ", got " + TypeName(got));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Numbers include their value, as in "number -3", because the value is often the reason for the
// refusal; other kinds give only the JSON type name.
std::string TypeName(const nlohmann::json& value) {
    if (value.is_number()) return "number " + value.dump();
    return value.type_name();
}

// Null means the key is absent. A key present with a JSON null gives a non-null pointer, so
// callers can tell the two apart. The pointer leads into the object and is valid only as long as
// that object is alive and unchanged.
const nlohmann::json* OptionalMember(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) throw TimelineFormatError("expected an object, got " + TypeName(object));
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const nlohmann::json& Member(const nlohmann::json& object, std::string_view key) {
    if (const auto* m = OptionalMember(object, key)) return *m;
    throw TimelineFormatError("missing '" + std::string(key) + "'");
}

namespace {
double NumberOf(const nlohmann::json& v, std::string_view key) {
    if (!v.is_number()) WrongType(key, "a number", v);
    const double d = v.get<double>();
    // NaN has to be stopped here, since it would pass the d < 0 test in SecondsOf.
    if (!std::isfinite(d)) WrongType(key, "a finite number", v);
    return d;
}
double SecondsOf(const nlohmann::json& v, std::string_view key) {
    const double d = NumberOf(v, key);
    if (d < 0) throw TimelineFormatError("'" + std::string(key) + "' must be >= 0, got " + v.dump());
    return d;
}
}  // namespace

double Number(const nlohmann::json& object, std::string_view key) { return NumberOf(Member(object, key), key); }
// The fallback replaces only an absent key; a member of the wrong type, null included, still
// throws. The fallback itself is not checked.
double Number(const nlohmann::json& object, std::string_view key, double fallback) {
    const auto* m = OptionalMember(object, key);
    return m ? NumberOf(*m, key) : fallback;
}
double Seconds(const nlohmann::json& object, std::string_view key) { return SecondsOf(Member(object, key), key); }
double Seconds(const nlohmann::json& object, std::string_view key, double fallback) {
    const auto* m = OptionalMember(object, key);
    return m ? SecondsOf(*m, key) : fallback;
}

std::string String(const nlohmann::json& object, std::string_view key) {
    const auto& v = Member(object, key);
    if (!v.is_string()) WrongType(key, "a string", v);
    return v.get<std::string>();
}
std::string String(const nlohmann::json& object, std::string_view key, std::string fallback) {
    const auto* m = OptionalMember(object, key);
    if (!m) return fallback;
    if (!m->is_string()) WrongType(key, "a string", *m);
    return m->get<std::string>();
}

const nlohmann::json& Array(const nlohmann::json& object, std::string_view key) {
    const auto& v = Member(object, key);
    if (!v.is_array()) WrongType(key, "an array", v);
    return v;
}

Color ColorValue(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto s = value.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the forms with three components come out opaque.
            std::array<float, 4> c{0, 0, 0, 1};
            bool ok = true;
            // Reads one pair of digits per round: three for length 7, four for length 9. "#FF8000"
            // gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]);
                const int lo = HexDigit(s[2 + i * 2]);
                // A bad digit yields -1 and a meaningless component, but ok then stays false and
                // the result is dropped in favour of the error below.
                ok = ok && hi >= 0 && lo >= 0;
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        throw TimelineFormatError("colour \"" + s + "\" is not #RRGGBB or #RRGGBBAA");
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        std::array<float, 4> c{0, 0, 0, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) throw TimelineFormatError("colour components must be numbers");
            c[i] = value[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    throw TimelineFormatError("expected a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\"), got " + TypeName(value));
}

// The match is exact and case-sensitive: "OutBack" is found, "outback" is not.
std::optional<Ease> EaseByName(std::string_view name) {
    for (const auto& [n, e] : kEases)
        if (n == name) return e;
    return std::nullopt;
}

}  // namespace engine::timeline::parse
