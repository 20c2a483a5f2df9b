#pragma once
// One item button of the HUD (brush, hammer or refresh): the count owned, or
// the price in stars when none is left. A click ends the other item's wait,
// buys one item with stars when needed and starts the item's flow on the
// board; pressed again while its item waits for a target, it ends that wait.
// Its clip plays while its item waits.
#include <string_view>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "services/EventFunc.h"

namespace gemfall {

class ItemInGame : public engine::Component {
    GEMFALL_COMPONENT(ItemInGame, engine::Component)
public:
    static constexpr std::string_view WAIT_CLIP = "ItemWaiting";

    ITEM_TYPE type = ITEM_TYPE::BRUSH;
    engine::Ref<engine::Node> aniSpr;       // the picture the waiting clip animates
    engine::Ref<engine::Node> haveItemNum;  // the count badge, with its label
    engine::Ref<engine::Node> starSpr;      // the price badge
    engine::Ref<engine::Node> starNum;      // the price's label

    // The count when above 0, else the price.
    void ShowItemInfo(int num);
    // eventRefreshItemNum: {"type": ITEM_TYPE, "num": int}; other items' counts are ignored.
    void OnRefreshHaveNum(EventArgs* args);
    // The waiting clip, looped; stopping it puts the picture back at its size.
    void PlayAni();
    void StopAni();

    void OnClickBrush();
    void OnClickHammer();
    void OnClickRefresh();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The shared part of the brush and hammer handlers: `item` is the one pressed, `other` the one it cancels.
    void ClickTargetedItem(ITEM_TYPE item, ITEM_TYPE other);
};

}  // namespace gemfall
