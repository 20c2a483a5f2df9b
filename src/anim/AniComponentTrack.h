#pragma once
// The finish clip: the custom timeline track "AniComponentTrack", whose clips
// tell the AniComponent on the director's node that the run reached its end.
// Unbound; in a timeline file:
//   {"type": "AniComponentTrack", "clips": [{"start": 0.9, "duration": 0.1}]}
// Place the clip so that it ends where the timeline ends.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/timeline/ClipBehaviour.h"

namespace gemfall {

// One run of a finish clip: signals the end at most once per run (a Play that
// restarts the timeline counts as a new run here).
class AniComponentBehaviour : public engine::timeline::ClipBehaviour {
public:
    bool isFinishCalled = false;
    // The director's node; weak, since the run lives in a component of that node.
    engine::WeakRef<engine::Node> node;

    void OnGraphStart(const engine::timeline::Playhead&) override { isFinishCalled = false; }
    // Signals when the clip ran to its end (also in wrap modes Hold and Loop).
    void OnBehaviourPause(const engine::timeline::Playhead& playhead) override;
    void OnGraphStop(const engine::timeline::Playhead&) override { SignalEnd(); }

    // Calls the node's AniComponent::OnFinish unless this run already did.
    void SignalEnd();

private:
    // AniComponent::RestartCount() when this behaviour last signalled.
    std::uint64_t signalledAt_ = 0;
};

class AniComponentAsset : public engine::timeline::ClipAsset {
public:
    std::unique_ptr<engine::timeline::ClipBehaviour> CreateBehaviour(
        const engine::timeline::GraphContext& ctx) const override;
};

class AniComponentTrack {
public:
    static constexpr std::string_view kTypeName = "AniComponentTrack";
};

}  // namespace gemfall
