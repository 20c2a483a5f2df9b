#pragma once
// Who pays for a burst piece. The board's score implements this and registers
// itself while it lives; a piece with no one registered (tools, tests) scores
// nothing.
#include "platform/core/Math.h"
#include "platform/core/Registered.h"

namespace gemfall {

class PieceScoring : public engine::Registered<PieceScoring> {
public:
    // The piece of group `scoreGroupIdx` at `worldPosition` has burst.
    virtual void EliminateAddScore(int scoreGroupIdx, engine::Vec3 worldPosition) const = 0;

protected:
    ~PieceScoring() = default;
};

}  // namespace gemfall
