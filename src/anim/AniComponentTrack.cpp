/*
 * Turns the end of a finish clip into a call of AniComponent::OnFinish on the director's node.
 * Both a pause at the clip's end and the stop of the graph lead to SignalEnd, which drops the
 * second signal unless a restart came between.
 */
#include "anim/AniComponentTrack.h"

#include <string>

#include "anim/AniComponent.h"
#include "anim/ClipEnd.h"
#include "platform/timeline/TrackTypes.h"

namespace gemfall {

void AniComponentBehaviour::OnBehaviourPause(const engine::timeline::Playhead& playhead) {
    // A clip left early stays silent here; its signal then comes from OnGraphStop.
    if (ReachedClipEnd(playhead)) SignalEnd();
}

void AniComponentBehaviour::SignalEnd() {
    const auto owner = node.Lock();
    const auto ani = owner ? owner->GetComponent<AniComponent>() : nullptr;
    // A restart inside the end notification (an awaiting flow playing the same
    // timeline again) continues this run without a new OnGraphStart.
    if (isFinishCalled && (!ani || ani->RestartCount() == signalledAt_)) return;
    isFinishCalled = true;
    if (!ani) return;
    // Stored before OnFinish, which may resume a flow that restarts the timeline. With 0 stored
    // and the count raised to 1, the next end differs and is signalled.
    signalledAt_ = ani->RestartCount();
    ani->OnFinish();
}

std::unique_ptr<engine::timeline::ClipBehaviour> AniComponentAsset::CreateBehaviour(
    const engine::timeline::GraphContext& ctx) const {
    auto behaviour = std::make_unique<AniComponentBehaviour>();
    behaviour->node = ctx.owner;
    return behaviour;
}

namespace {
const engine::timeline::TrackTypeRegistration kRegistration{
    std::string(AniComponentTrack::kTypeName), /*bindsTarget=*/false,
    [](const nlohmann::json&, const engine::timeline::TrackLoadContext&) {
        // The clip has no settings of its own, so its JSON is ignored.
        return std::shared_ptr<const engine::timeline::ClipAsset>(std::make_shared<const AniComponentAsset>());
    }};
}  // namespace

}  // namespace gemfall
