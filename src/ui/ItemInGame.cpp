#include "ui/ItemInGame.h"

#include <any>
#include <string>

#include "anim/AniComponent.h"
#include "board/GuideReport.h"
#include "platform/async/Task.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/timeline/WrapMode.h"
#include "play/GameItem.h"
#include "services/Events.h"
#include "services/GameUtils.h"
#include "services/NumberText.h"
#include "services/SoundManager.h"
#include "services/UserData.h"
#include "ui/TipsRoot.h"
#include "ui/UiNodes.h"

namespace gemfall {

void ItemInGame::Reflect(engine::TypeBuilder<ItemInGame>& t) {
    // "type" names the component in a prefab, so the field is read as "itemType".
    t.Field("itemType", &ItemInGame::type)
        .Field("aniSpr", &ItemInGame::aniSpr)
        .Field("haveItemNum", &ItemInGame::haveItemNum)
        .Field("starSpr", &ItemInGame::starSpr)
        .Field("starNum", &ItemInGame::starNum)
        .Method("OnClickBrush", &ItemInGame::OnClickBrush)
        .Method("OnClickHammer", &ItemInGame::OnClickHammer)
        .Method("OnClickRefresh", &ItemInGame::OnClickRefresh);
}
GEMFALL_REGISTER_COMPONENT(ItemInGame)

namespace {

using ui_nodes::LabelIn;
using ui_nodes::SetLabel;
using ui_nodes::SetShown;

int Owned(ITEM_TYPE item) {
    const UserData& record = UserData::Instance();
    switch (item) {
        case ITEM_TYPE::BRUSH:
            return record.BrushNum();
        case ITEM_TYPE::HAMMER:
            return record.HammerNum();
        case ITEM_TYPE::REFRESH:
            return record.RefreshNum();
        default:
            return 0;
    }
}

void PlayClick() {
    if (const auto sound = SoundManager::Instance()) sound->ClickSoundEffect();
}

void ReportGuideStep() {
    if (auto* guide = GuideReport::Current()) guide->SetInputResult();
}

// One `item` bought when none is owned; without the stars, the star tip and false.
bool OwnOrBuy(ITEM_TYPE item) {
    if (Owned(item) > 0) return true;
    // Buying is tried only when none is owned; a true result lets the caller start the flow
    // straight away.
    if (UserData::Instance().BuyItem(item)) return true;
    if (const auto tips = TipsRoot::Instance()) tips->Open(TipsName::ADV, {std::any(Tips::STAR_BU_ZU)});
    return false;
}

bool IsWaiting(const GameItem& items, ITEM_TYPE item) {
    // Anything but the brush is read as the hammer, so callers must pass one of these two;
    // CancelWait has the same rule.
    return item == ITEM_TYPE::BRUSH ? items.IsUsingItemBrush() : items.IsUsingItemHammer();
}

void CancelWait(GameItem& items, ITEM_TYPE item) {
    if (item == ITEM_TYPE::BRUSH)
        items.CancelItemBrush();
    else
        items.CancelItemHammer();
}

engine::Task<> StartFlow(GameItem& items, ITEM_TYPE item) {
    switch (item) {
        case ITEM_TYPE::BRUSH:
            return items.UseItemBrush();
        case ITEM_TYPE::HAMMER:
            return items.UseItemHammer();
        default:
            return items.UseItemRefresh();
    }
}

}  // namespace

void ItemInGame::Awake() {
    Events::On(Events::EVENT_REFRESH_ITEM_NUM, EventFunc::Of(this, &ItemInGame::OnRefreshHaveNum));
}

void ItemInGame::OnDestroy() {
    // The handler is formed again from the same object and method that Awake registered; the two
    // must stay alike for the removal to match.
    Events::Off(Events::EVENT_REFRESH_ITEM_NUM, EventFunc::Of(this, &ItemInGame::OnRefreshHaveNum));
}

void ItemInGame::Start() {
    switch (type) {
        case ITEM_TYPE::BRUSH:
        case ITEM_TYPE::HAMMER:
        case ITEM_TYPE::REFRESH:
            ShowItemInfo(Owned(type));
            return;
        default:
            GameUtils::Log("错误的ItemType: " + std::to_string(ToInt(type)));
            ShowItemInfo(0);
    }
}

void ItemInGame::ShowItemInfo(int num) {
    SetShown(haveItemNum, false);
    SetShown(starSpr, false);
    if (num <= 0) {
        SetShown(starSpr, true);
        SetLabel(LabelIn(starNum), NumberText(Define::ITEM_COST));
        return;
    }
    SetShown(haveItemNum, true);
    SetLabel(LabelIn(haveItemNum), NumberText(num));
}

void ItemInGame::OnRefreshHaveNum(EventArgs* args) {
    if (!args) return;
    const auto typeAt = args->find("type");
    const auto numAt = args->find("num");
    if (typeAt == args->end() || numAt == args->end()) return;
    // The casts need the exact stored types: a count put in as anything but std::int32_t gives
    // null, and the event is ignored.
    const auto* item = std::any_cast<ITEM_TYPE>(&typeAt->second);
    const auto* num = std::any_cast<std::int32_t>(&numAt->second);
    if (item && num && *item == type) ShowItemInfo(*num);
}

void ItemInGame::PlayAni() {
    if (const auto ani = GetComponent<AniComponent>())
        ani->PlayWithWrapMode(std::string(WAIT_CLIP), engine::WrapMode::Loop, {});
}

void ItemInGame::StopAni() {
    if (const auto ani = GetComponent<AniComponent>()) ani->Stop(false);
    // The clip may stop at any point of its animation, so x and y go back to 1 while z keeps its
    // value.
    if (aniSpr) aniSpr->SetLocalScale({1, 1, aniSpr->LocalScale().z});
}

void ItemInGame::ClickTargetedItem(ITEM_TYPE item, ITEM_TYPE other) {
    PlayClick();
    const auto items = GameItem::Instance();
    if (!items || !GuideReport::PressCounts()) return;
    const bool guide = items->Mode() == InputMode::GUIDE_ITEM;
    if (IsWaiting(*items, other)) {
        if (guide) return;
        CancelWait(*items, other);
    }
    // A brush on a board of one colour could change nothing.
    if (item == ITEM_TYPE::BRUSH && items->OfferedColours(BubbleType::NONE).size() < 2) return;
    if (IsWaiting(*items, item)) {
        if (!guide) CancelWait(*items, item);
        return;
    }
    if (guide) {
        // The step is the item started: a press its flow would refuse (pieces still moving) is not it.
        if (!items->CanUseItem()) return;
        ReportGuideStep();
    } else if (!OwnOrBuy(item)) {
        return;
    }
    // Detached: the item's flow holds its GameItem (SelfRef) until it ends.
    engine::Detach(StartFlow(*items, item));
}

void ItemInGame::OnClickBrush() {
    ClickTargetedItem(ITEM_TYPE::BRUSH, ITEM_TYPE::HAMMER);
}

void ItemInGame::OnClickHammer() {
    ClickTargetedItem(ITEM_TYPE::HAMMER, ITEM_TYPE::BRUSH);
}

void ItemInGame::OnClickRefresh() {
    PlayClick();
    const auto items = GameItem::Instance();
    if (!items || !GuideReport::PressCounts()) return;
    items->CancelItemBrush();
    items->CancelItemHammer();
    if (items->Mode() != InputMode::GUIDE_ITEM && !OwnOrBuy(ITEM_TYPE::REFRESH)) return;
    // Detached: the item's flow holds its GameItem (SelfRef) until it ends.
    engine::Detach(StartFlow(*items, ITEM_TYPE::REFRESH));
}

}  // namespace gemfall
