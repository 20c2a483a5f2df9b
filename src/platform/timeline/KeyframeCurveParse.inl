#pragma once
#include <string>

#include "platform/timeline/TimelineParse.h"

namespace engine::timeline {

template <class ReadValue>
KeyframeCurve KeyframeCurve::Parse(const nlohmann::json& keys, ReadValue&& readValue) {
    if (!keys.is_array()) throw TimelineFormatError("keyframes must be an array, got " + parse::TypeName(keys));
    if (keys.empty()) throw TimelineFormatError("no keyframes");
    std::vector<Key> out;
    out.reserve(keys.size());
    int components = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        try {
            Key k = ParseKey(keys[i], i, out.empty() ? 0.0 : out.back().t);
            const int n = readValue(parse::Member(keys[i], "v"), k.v);
            if (components != 0 && n != components)
                throw TimelineFormatError("'v' has " + std::to_string(n) + " components, the first key " +
                                          std::to_string(components));
            components = n;
            out.push_back(k);
        } catch (const TimelineFormatError& e) {
            throw TimelineFormatError("keyframe " + std::to_string(i) + ": " + e.what());
        }
    }
    return KeyframeCurve(std::move(out), components);
}

}  // namespace engine::timeline
