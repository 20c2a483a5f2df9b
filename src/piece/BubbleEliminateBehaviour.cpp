/*
 * Turns the clip's playhead into a burst of fragments on the piece. Starting the clip raises a
 * flag, the first frame that finds an emitter spends it on one burst in the piece's colour, and
 * that frame and later ones set fade and position from the clip's time.
 */
#include "piece/BubbleEliminateBehaviour.h"

#include "common/Types.h"
#include "piece/Bubble.h"
#include "piece/EffectFrag.h"

namespace gemfall {

void BubbleEliminateBehaviour::SetNode(const engine::Ref<engine::Node>& node) {
    node_ = node;
    frag_ = engine::WeakRef<EffectFrag>();
    if (!node) return;
    if (auto child = node->Find("EffectFrag")) frag_ = child->GetComponent<EffectFrag>();
}

void BubbleEliminateBehaviour::ProcessFrame(const engine::timeline::Playhead& playhead,
                                            const engine::Ref<engine::Node>& bound) {
    if (bound && !(bound == node_.Lock())) SetNode(bound);
    const auto frag = frag_.Lock();
    if (!frag) return;
    // Reached only with an emitter, so the burst stays pending until there is one.
    if (isCallStart_) {
        isCallStart_ = false;
        const auto bubble = bound ? bound->GetComponent<Bubble>() : nullptr;
        frag->Play(bubble ? bubble->GetBubbleType() : BubbleType::NONE);
    }
    frag->SetFragAlpha(playhead.Value("fragAlpha", fragAlpha));
    frag->UpdateWithTime(static_cast<float>(playhead.localTime));
}

void BubbleEliminateBehaviour::OnGraphStop(const engine::timeline::Playhead&) {
    if (!node_.Lock()) return;
    if (auto frag = frag_.Lock()) frag->ClearFrags();
    node_ = engine::WeakRef<engine::Node>();
    frag_ = engine::WeakRef<EffectFrag>();
}

}  // namespace gemfall
