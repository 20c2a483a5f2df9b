#pragma once
// The board's backing: a nine-sliced panel behind the grid, `margin` wider
// than it on every side, following the board root where the board is laid.
// It fades in while the HUD is up (play) and out without it (the menu), so
// it stays put between levels while the board empties and fills again.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace gemfall {

class Game;

class BoardBacking : public engine::Component {
    GEMFALL_COMPONENT(BoardBacking, engine::Component)
public:
    float margin = 0.2f;     // world units around the grid
    float fadeTime = 0.35f;  // seconds from hidden to shown

    // Places and sizes the backing for the board as it stands now.
    void Follow();
    // Fades out now, with the board's exit, rather than when the HUD has gone; it fades in again once
    // a HUD comes back after this one has closed.
    void FadeOut() noexcept { leaving = true; }

protected:
    void Awake() override;
    void Update() override;

private:
    float shownAlpha = 1;  // the colour's authored alpha
    bool leaving = false;
};

}  // namespace gemfall
