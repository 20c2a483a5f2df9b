#pragma once
// Shared pieces of the tween tests: a scene on a 0.1 s manual clock with one
// node in it, and a probe that proves a coroutine frame was destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

namespace tween_test {

// Public: the tables of cases reach it from lambdas.
class TweenFixture : public ::testing::Test {
public:
    engine::Scene scene{std::make_unique<engine::ManualClock>(0.1)};
    engine::Ref<engine::Node> node = engine::Node::Create("mover", scene.Root());

    float X() const { return node->LocalPosition().x; }
    std::shared_ptr<engine::Tween> MoveX(float to, float seconds) {
        return engine::tween::MoveLocal(node, {to, 0, 0}, seconds)->SetEase(engine::Ease::Linear);
    }
    // Runs frames until `p` ends; the number of frames run, or -1 after `limit`.
    int FramesUntilEnded(const engine::Playable& p, int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            scene.RunFrame();
            if (!p.IsPlaying()) return i;
        }
        return -1;
    }
};

struct DestructionProbe {
    int* destroyed;
    ~DestructionProbe() { ++*destroyed; }
};

// Waits for `task`; `resumed` tells whether it ever got past the wait.
inline engine::Task<void> AwaitResult(engine::Task<int> task, int* destroyed, bool* resumed) {
    DestructionProbe probe{destroyed};
    co_await task;
    *resumed = true;
}

// What a test's callbacks did, with the frame each happened in.
struct Event {
    std::string what;
    std::uint64_t frame;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.what << "@" << e.frame;
}

}  // namespace tween_test
