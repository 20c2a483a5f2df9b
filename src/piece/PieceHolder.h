#pragma once
// What holds a piece: a board's slot. The piece keeps its holder weakly, so a
// piece kept past its board tells no one; the holder implements this and is
// told whenever the piece's colour changes.
namespace gemfall {

class Bubble;

class PieceHolder {
public:
    // Called by `piece` whenever its colour changes; a holder ignores a piece it no longer holds.
    virtual void SyncColor(const Bubble& piece) noexcept = 0;

protected:
    PieceHolder() = default;
    ~PieceHolder() = default;
    PieceHolder(const PieceHolder&) = delete;
    PieceHolder& operator=(const PieceHolder&) = delete;
};

}  // namespace gemfall
