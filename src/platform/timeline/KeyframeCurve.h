#pragma once
// Keyframes of up to four float components over time. The ease of a key
// shapes the segment that ends at it; before the first key the first value
// holds, after the last the last.
#include <array>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/tween/Ease.h"

namespace engine::timeline {

class KeyframeCurve {
public:
    using Value = std::array<float, 4>;
    struct Key {
        double t = 0;
        Value v{};
        Ease ease = Ease::Linear;
    };

    KeyframeCurve() = default;
    KeyframeCurve(std::vector<Key> keys, int components);

    // Reads [{"t", "v", "ease"?}, ...] sorted by t. `readValue` turns a "v" into
    // a Value and returns its component count (throwing on a bad value); every
    // key must have the same count. Throws TimelineFormatError naming the key.
    template <class ReadValue>
    static KeyframeCurve Parse(const nlohmann::json& keys, ReadValue&& readValue);
    // Keys whose "v" is a number or an array of `minComponents`..`maxComponents` numbers.
    static KeyframeCurve ParseNumbers(const nlohmann::json& keys, int minComponents, int maxComponents);

    Value Sample(double t) const;
    float SampleScalar(double t) const { return Sample(t)[0]; }
    int Components() const noexcept { return components_; }
    const std::vector<Key>& Keys() const noexcept { return keys_; }

private:
    static Key ParseKey(const nlohmann::json& key, size_t index, double previousT);
    std::vector<Key> keys_;
    int components_ = 1;
};

}  // namespace engine::timeline

#include "platform/timeline/KeyframeCurveParse.inl"
