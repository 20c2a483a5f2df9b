/*
 * Reads whole numbers from JSON and compares them with an inclusive range before anything is
 * narrowed to a signed 64-bit value. Locate does the checking for all the readers and sorts a
 * number into below, inside or above; the readers differ only in what they make of a missing or
 * outside one. The range must have low <= high.
 */
#include "services/RangedRead.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/util/Log.h"

namespace gemfall {

namespace {

// Where a number lies against a range.
enum class Place { BELOW, INSIDE, ABOVE };

// Callers look at `place` first. Outside the range `value` may be a mere 0, while `text` still
// shows a number too large for 64 bits.
struct Number {
    Place place = Place::INSIDE;
    std::int64_t value = 0;  // meaningful INSIDE only
    std::string text;        // as written, for the warning
};

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// None when the member is missing.
std::optional<Number> Locate(const engine::Json& object, std::string_view key, std::string_view source,
                             IntRange range) {
    // Checked first, so that a document of the wrong kind is an error and does not pass for one
    // whose member is missing.
    if (!object.is_object())
        throw engine::JsonError(std::string(source) + ": expected an object holding " + Quoted(key) + ", got " +
                                object.type_name());
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    const engine::Json& v = *it;
    Number n{.text = v.dump()};
    // Comes before is_number_integer(), which also holds for unsigned numbers: reading one of 2^63
    // or more as signed would change its value.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        // Compared unsigned, so 18446744073709551615 is ABOVE and not -1. A negative `high` is
        // tested first because its cast would become a huge bound. The cast back to signed in
        // `below` happens only once `u` is known not to exceed `high`.
        const bool above = range.high < 0 || u > static_cast<std::uint64_t>(range.high);
        const bool below = !above && static_cast<std::int64_t>(u) < range.low;
        n.place = above ? Place::ABOVE : below ? Place::BELOW : Place::INSIDE;
        n.value = above ? 0 : static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        const std::int64_t i = v.get<std::int64_t>();
        n.place = i < range.low ? Place::BELOW : i > range.high ? Place::ABOVE : Place::INSIDE;
        n.value = i;
    } else if (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>()) {
        // An integer too long for 64 bits parses as a float; so does 1e12.
        const double d = v.get<double>();
        constexpr double kPastInt64 = 0x1p63;  // every bound lies inside int64, but may round up to this as a double
        // The tests against 2^63 keep the later cast to int64 defined. Bounds also round as
        // doubles: a `high` of 9007199254740995 becomes 9007199254740996, which then passes as
        // inside, and the clamp brings it back to the real end.
        if (d < static_cast<double>(range.low) || d <= -kPastInt64)
            n.place = Place::BELOW;
        else if (d > static_cast<double>(range.high) || d >= kPastInt64)
            n.place = Place::ABOVE;
        else
            n.value = std::clamp(static_cast<std::int64_t>(d), range.low, range.high);
    } else {
        // Reached by strings, booleans, null and real fractions: 2.5 is refused, not rounded,
        // whereas 3.0 was accepted above.
        throw engine::JsonError(std::string(source) + ": " + Quoted(key) + " must be an integer, got " +
                                (v.is_number() ? std::string("number ") + n.text : std::string(v.type_name())));
    }
    return n;
}

std::string RangeText(IntRange range) {
    return std::to_string(range.low) + ".." + std::to_string(range.high);
}

// Prints the text as read, since `value` does not hold every outside number. `used` is a number or
// the caller's own phrase.
void WarnOutside(std::string_view source, std::string_view key, const Number& n, IntRange range,
                 std::string_view used) {
    engine::log::Warning(std::string(source) + ": " + Quoted(key) + " = " + n.text + " is outside " + RangeText(range) +
                         "; " + std::string(used) + " is used");
}

}  // namespace

// With the range 0..6, a stored 9 gives 6 and -2 gives 0, each with a warning. `fallback` is
// returned as it is, without a check against the range.
std::int64_t ReadClamped(const engine::Json& object, std::string_view key, std::string_view source, IntRange range,
                         std::int64_t fallback) {
    const std::optional<Number> n = Locate(object, key, source, range);
    if (!n) return fallback;
    if (n->place == Place::INSIDE) return n->value;
    const std::int64_t used = n->place == Place::BELOW ? range.low : range.high;
    WarnOutside(source, key, *n, range, std::to_string(used));
    return used;
}

// The first Locate only tests presence and gives no warning, so an outside value is reported once,
// by the call below. The 0 passed there is never returned as a fallback.
std::int64_t ReadClamped(const engine::Json& object, std::string_view key, std::string_view source, IntRange range) {
    if (!Locate(object, key, source, range))
        throw engine::JsonError(std::string(source) + ": " + Quoted(key) + " is missing");
    return ReadClamped(object, key, source, range, 0);
}

// A missing member gives none silently; only an outside one is logged.
std::optional<std::int64_t> ReadIfInRange(const engine::Json& object, std::string_view key, std::string_view source,
                                          IntRange range, std::string_view noneMeans) {
    const std::optional<Number> n = Locate(object, key, source, range);
    if (!n) return std::nullopt;
    if (n->place == Place::INSIDE) return n->value;
    WarnOutside(source, key, *n, range, noneMeans);
    return std::nullopt;
}

}  // namespace gemfall
