#pragma once
// The full-screen backdrop: the menu and play pictures, scaled once on the
// first frame so they cover the camera's view on any screen shape (never
// scaled down), and the clips that move between them, played by the
// AniComponent on the same node.
#include "platform/content/ComponentType.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "services/StdCallback.h"

namespace gemfall {

class Background : public engine::SingleInstance<Background> {
    GEMFALL_COMPONENT(Background, engine::Component)
public:
    engine::Ref<engine::Node> backMain;  // carries a SpriteRenderer; its picture sets the scale
    engine::Ref<engine::Node> backGame;

    // Clip "BackgroundChangeToGame" / "BackgroundChangeToMain"; the callback gets the
    // player's result, or (none, ANI_NOT_FOUND) at once without a player on this node.
    void PlayBackgroundChangeToGame(StdCallback callback);
    void PlayBackgroundChangeToMain(StdCallback callback);

    // The cover scale for a picture of `pictureWorldSize` in a view of the given size
    // and MainCam mode: 1 unless the picture falls short along the fitted axis.
    static float CoverScale(engine::Vec2 pictureWorldSize, float camWidth, float camHeight, int mode) noexcept;

protected:
    void Start() override;
    // The cover scale again once the camera's view has changed shape.
    void Update() override;

private:
    void Play(const char* clip, StdCallback callback);
    void Cover();
    float coveredWidth = 0, coveredHeight = 0;
};

}  // namespace gemfall
