#include "ui/HudBand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/Game.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/BoardLane.h"
#include "ui/UIPanelInGame.h"

namespace gemfall {

void HudBand::Reflect(engine::TypeBuilder<HudBand>& t) {
    t.Field("bandTop", &HudBand::bandTop)
        .Field("boardGap", &HudBand::boardGap)
        .Field("score", &HudBand::score)
        .Field("scoreBar", &HudBand::scoreBar)
        .Field("itemBox", &HudBand::itemBox)
        .Field("tipsBrush", &HudBand::tipsBrush)
        .Field("tipsHammer", &HudBand::tipsHammer)
        .Field("addInfo", &HudBand::addInfo)
        .Field("videoShow", &HudBand::videoShow);
}
GEMFALL_REGISTER_COMPONENT(HudBand)

namespace {

void PlaceAt(const engine::Ref<engine::Node>& node, float fromTop) {
    if (!node) return;
    if (const auto rect = node->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, -fromTop});
}

}  // namespace

// Takes the point at the grid's full height through the camera to the screen, then scales its
// distance from the HUD's top edge: 960 pixels down a 1920-pixel HUD that is 1280 units high gives
// 640. On false, `out` is left as it was.
bool HudBand::BoardTop(float& out) const {
    const auto game = Game::Instance();
    const auto camera = engine::Camera::Main();
    const auto rect = GetComponent<engine::RectTransform>();
    if (!game || !game->bubbleRoot || !camera || !rect) return false;
    const float gridTop = game->bubbleSize.y * static_cast<float>(game->yCount);
    const engine::Vec2 top = camera->WorldToScreen(game->bubbleRoot->TransformPoint({0, gridTop, 0}));
    const engine::Rect screen = rect->ScreenRect();
    const engine::Vec2 size = rect->GetSize();
    if (screen.h <= 0 || size.y <= 0) return false;
    out = (top.y - screen.y) * size.y / screen.h;
    return true;
}

void HudBand::Arrange(float boardTop) {
    lastBoardTop = boardTop;
    // Inactive ones too: the ribbon, the banner and the level-end box wait hidden in their lanes.
    std::vector<engine::Ref<BoardLane>> lanes;
    GetNode()->GetComponentsInChildren(lanes, true);
    for (const auto& lane : lanes) PlaceAt(lane->GetNode(), boardTop + lane->depth);
    const float blockTop = bandTop + VIDEO_LANE;
    const float height = boardTop - boardGap - blockTop;
    // A board reaching into the top bar leaves the authored places alone.
    if (height <= 0) return;
    const float stretch =
        std::clamp((height - SCORE_HALF - ITEMS_HALF) / (SCORE_TO_BAR + BAR_TO_ITEMS), MIN_STRETCH, MAX_STRETCH);
    const float block = SCORE_HALF + stretch * (SCORE_TO_BAR + BAR_TO_ITEMS) + ITEMS_HALF;
    const float scoreAt = blockTop + (height - block) / 2 + SCORE_HALF;
    const float barAt = scoreAt + stretch * SCORE_TO_BAR;
    PlaceAt(score, scoreAt);
    PlaceAt(scoreBar, barAt);
    const float itemsAt = barAt + stretch * BAR_TO_ITEMS;
    PlaceAt(itemBox, itemsAt);
    PlaceAt(addInfo, (barAt + itemsAt) / 2);
    // Midway between the top bar and the score: on a tall screen the block sits lower and the lane grows.
    PlaceAt(videoShow, (bandTop + scoreAt - SCORE_HALF) / 2);
    // The item hints show only while an item waits: then they cover the score bar.
    PlaceAt(tipsBrush, barAt);
    PlaceAt(tipsHammer, barAt);
    if (const auto hud = GetComponent<UIPanelInGame>()) hud->RememberLayout();
}

void HudBand::Update() {
    float boardTop = 0;
    // Only when the board moved or the screen changed: clips may move these nodes in between.
    if (BoardTop(boardTop) && std::abs(boardTop - lastBoardTop) > 0.5f) Arrange(boardTop);
}

}  // namespace gemfall
