#pragma once
// Who pays for a burst piece. The board's score implements this and registers
// itself while it lives; a piece with no one registered (tools, tests) scores
// nothing.
#include "platform/core/Math.h"

namespace gemfall {

class PieceScoring {
public:
    // The registered scorer, or none.
    static PieceScoring* Current() noexcept { return current; }

    // The piece of group `scoreGroupIdx` at `worldPosition` has burst.
    virtual void EliminateAddScore(int scoreGroupIdx, engine::Vec3 worldPosition) const = 0;

protected:
    PieceScoring() = default;
    ~PieceScoring() { UnregisterScoring(); }
    PieceScoring(const PieceScoring&) = delete;
    PieceScoring& operator=(const PieceScoring&) = delete;
    void RegisterScoring() noexcept { current = this; }
    void UnregisterScoring() noexcept {
        if (current == this) current = nullptr;
    }

private:
    static inline PieceScoring* current = nullptr;
};

}  // namespace gemfall
