/*
 * Reads keyframes from JSON and samples them by eased interpolation between neighbouring keys.
 * Parsing enforces times that never decrease, which the binary search in Sample depends on.
 */
#include "platform/timeline/KeyframeCurve.h"

#include <algorithm>

namespace engine::timeline {

KeyframeCurve::KeyframeCurve(std::vector<Key> keys, int components)
    : keys_(std::move(keys)), components_(components) {}

KeyframeCurve::Key KeyframeCurve::ParseKey(const nlohmann::json& key, size_t index, double previousT) {
    Key k;
    k.t = parse::Seconds(key, "t");
    // Equal times are allowed and make a step in the curve; only going back is refused.
    if (index > 0 && k.t < previousT)
        throw TimelineFormatError("'t' " + std::to_string(k.t) + " is before the previous key's " +
                                  std::to_string(previousT));
    if (const auto* e = parse::OptionalMember(key, "ease")) {
        if (!e->is_string()) throw TimelineFormatError("'ease' must be a string, got " + parse::TypeName(*e));
        const auto ease = parse::EaseByName(e->get<std::string>());
        if (!ease) throw TimelineFormatError("unknown ease '" + e->get<std::string>() + "'");
        k.ease = *ease;
    }
    return k;
}

// A Value has a fixed size, so maxComponents must not exceed it.
KeyframeCurve KeyframeCurve::ParseNumbers(const nlohmann::json& keys, int minComponents, int maxComponents) {
    return Parse(keys, [&](const nlohmann::json& v, Value& out) {
        // A bare number is accepted wherever one component is enough.
        if (v.is_number() && minComponents <= 1) {
            out[0] = v.get<float>();
            return 1;
        }
        // Anything that is not an array counts as 0 components and so fails a minimum of 1 or
        // more.
        const int n = v.is_array() ? static_cast<int>(v.size()) : 0;
        if (n < minComponents || n > maxComponents || !std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); })) {
            const std::string shape = maxComponents == 1 ? "a number"
                                      : minComponents == maxComponents
                                          ? "an array of " + std::to_string(minComponents) + " numbers"
                                          : "an array of " + std::to_string(minComponents) + " to " +
                                                std::to_string(maxComponents) + " numbers";
            throw TimelineFormatError("'v' must be " + shape + ", got " + v.dump());
        }
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = v[static_cast<size_t>(i)].get<float>();
        return n;
    });
}

KeyframeCurve::Value KeyframeCurve::Sample(double t) const {
    // A curve without keys samples as zeros.
    if (keys_.empty()) return {};
    if (t <= keys_.front().t) return keys_.front().v;
    // Outside the keys the end values hold. Past this point t lies strictly between first and
    // last, so the search finds a key that has another before it.
    if (t >= keys_.back().t) return keys_.back().v;
    // First key after t; keys at equal times jump to the later one.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](double x, const Key& k) { return x < k.t; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const double span = b.t - a.t;
    // The ease is that of the key being approached. Linear example: keys 10 at t 1 and 20 at t 3,
    // sampled at 1.5, give u = 0.25 and the value 12.5.
    const float u = span > 0 ? Evaluate(b.ease, static_cast<float>((t - a.t) / span)) : 1.0f;
    Value out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * u;
    return out;
}

}  // namespace engine::timeline
