/*
 * Gives each play its own behaviour, so that its start flag and node stay out of the template.
 */
#include "piece/BubbleEliminateAsset.h"

namespace gemfall {

std::unique_ptr<engine::timeline::ClipBehaviour> BubbleEliminateAsset::CreateBehaviour(
    const engine::timeline::GraphContext& ctx) const {
    auto play = std::make_unique<BubbleEliminateBehaviour>(behaviour);
    play->SetNode(ctx.owner);
    return play;
}

}  // namespace gemfall
