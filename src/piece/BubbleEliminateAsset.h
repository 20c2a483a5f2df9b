#pragma once
// The fragment-burst clip: its behaviour is the template copied for every play.
#include <memory>

#include "piece/BubbleEliminateBehaviour.h"
#include "platform/timeline/ClipBehaviour.h"

namespace gemfall {

class BubbleEliminateAsset : public engine::timeline::ClipAsset {
public:
    BubbleEliminateBehaviour behaviour;

    // A copy of the template bound to the sequencer's node (the piece). The
    // shared template itself is left untouched, since every piece plays the same asset.
    std::unique_ptr<engine::timeline::ClipBehaviour> CreateBehaviour(
        const engine::timeline::GraphContext& ctx) const override;
};

}  // namespace gemfall
