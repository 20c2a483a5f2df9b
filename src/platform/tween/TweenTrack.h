#pragma once
// The value a tween drives, behind a small interface so that one Tween class
// serves every value type.
#include <concepts>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/core/Math.h"

namespace engine {

// The value types tweens can drive.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>;

namespace detail {

template <class T>
concept Offsettable = requires(T a) {
    a + a;
};

class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    // Reads the current value and fixes both ends of the change.
    virtual void Capture(bool relative, bool from) = 0;
    // Sets the value at eased progress (which Back and Elastic take past [0, 1]).
    virtual void Apply(float eased) = 0;
    virtual bool SupportsRelative() const noexcept = 0;
};

template <TweenValue T>
class ValueTrack final : public TweenTrack {
public:
    ValueTrack(std::function<T()> getter, std::function<void(T)> setter, T target)
        : getter_(std::move(getter)), setter_(std::move(setter)), target_(target) {}

    void Capture(bool relative, bool from) override {
        const T current = getter_();
        T other = target_;
        if constexpr (Offsettable<T>) {
            if (relative) other = current + target_;
        }
        start_ = from ? other : current;
        end_ = from ? current : other;
    }
    void Apply(float eased) override { setter_(Lerp(start_, end_, eased)); }
    bool SupportsRelative() const noexcept override { return Offsettable<T>; }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T target_;
    T start_{};
    T end_{};
};

}  // namespace detail
}  // namespace engine
