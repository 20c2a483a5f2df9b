#include "ui/widgets/TemplateUFOVideo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/async/Task.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/render/SpriteCodec.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/util/Random.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/NumberText.h"
#include "services/UserData.h"
#include "ui/PanelSteps.h"
#include "ui/UIPanelAwardAd.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"

namespace gemfall {

void TemplateUFOVideo::Reflect(engine::TypeBuilder<TemplateUFOVideo>& t) {
    t.Field("spriteRes", &TemplateUFOVideo::spriteRes)
        .Field("itemInfoArr", &TemplateUFOVideo::itemInfoArr)
        .Field("timeText", &TemplateUFOVideo::timeText)
        .Method("OnClickVideo", &TemplateUFOVideo::OnClickVideo);
}
GEMFALL_REGISTER_COMPONENT(TemplateUFOVideo)

std::string TemplateUFOVideo::TimeLabel(float seconds) {
    // Fractions are cut off, so 119.98 seconds already reads "01:59", and a negative time reads
    // "00:00". The fixed leading zero relies on the minutes having one digit.
    const int whole = std::max(0, static_cast<int>(seconds));
    const int m = whole / 60;
    const int s = whole % 60;
    return "0" + std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

std::vector<AwardInfo> TemplateUFOVideo::DrawOffer() {
    engine::Random random = engine::RandomService::NewGenerator();
    std::vector<AwardInfo> offer;
    // A repeated type is thrown away and drawn again, so the loop ends only because the range
    // holds at least two types.
    while (offer.size() < 2) {
        const auto type = static_cast<ITEM_TYPE>(random.Range(ToInt(ITEM_TYPE::BRUSH), ToInt(ITEM_TYPE::REFRESH) + 1));
        if (std::none_of(offer.begin(), offer.end(), [type](const AwardInfo& a) { return a.type == type; }))
            offer.push_back({type, 1});
    }
    return offer;
}

float TemplateUFOVideo::OwnWidth() const {
    const auto rect = GetComponent<engine::RectTransform>();
    return rect ? rect->GetSize().x : 0.0f;
}

void TemplateUFOVideo::ChangeImage(const ItemNodeInfo& itemNode, const AwardInfo& info) const {
    const auto at = static_cast<size_t>(ToInt(info.type));
    if (itemNode.spr && at < spriteRes.size()) itemNode.spr->SetSprite(spriteRes[at]);
    if (itemNode.text) itemNode.text->SetText("x" + NumberText(info.num));
}

void TemplateUFOVideo::RefreshTime() {
    if (timeText) timeText->SetText(TimeLabel(timer));
}

void TemplateUFOVideo::Start() {
    const auto hud = UIPanelInGame::Instance();
    const engine::Vec2 size = hud ? hud->GetSize() : engine::Vec2{1080, 1920};
    const float w = OwnWidth();
    // At the left end of its lane, which the HUD has placed: the height is its parent's.
    const engine::Vec3 at{w * 0.5f - size.x * 0.5f, 0, 0};
    if (const auto rect = GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({at.x, at.y});
    else
        GetNode()->SetLocalPosition(at);
    startPos = at;
    gameSizeWidth = static_cast<int>(size.x);
    itemInfoList = DrawOffer();
    for (size_t i = 0; i < itemInfoList.size() && i < itemInfoArr.size(); ++i)
        ChangeImage(itemInfoArr[i], itemInfoList[i]);
    RefreshTime();
}

void TemplateUFOVideo::Update() {
    if (!placed_) {
        placed_ = true;
        return;
    }
    timer -= engine::Time::DeltaTime();
    if (timer < 0) {
        GameUtils::DestroyObject(GetNode());
        return;
    }
    angle = angle >= 360 ? 1 : angle + 1;
    const auto rect = GetComponent<engine::RectTransform>();
    const float w = OwnWidth();
    float x = (rect ? rect->AnchoredPosition().x : GetNode()->LocalPosition().x) + static_cast<float>(dir * moveSpeed);
    const float half = static_cast<float>(gameSizeWidth) * 0.5f;
    const float right = half - w * 0.5f;
    const float left = w * 0.5f - half;
    if (x > right) {
        x = right;
        dir = -1;
    } else if (x < left) {
        x = left;
        dir = 1;
    }
    const float y = startPos.y + static_cast<float>(std::sin(angle * std::numbers::pi / 180.0)) *
                                     static_cast<float>(moveHeightLimit);
    if (rect)
        rect->SetAnchoredPosition({x, y});
    else
        GetNode()->SetLocalPosition({x, y, 0});
    RefreshTime();
}

void TemplateUFOVideo::OnClickVideo() {
    panel_steps::PlayButtonSound();
    const auto root = UIRoot::Instance();
    if (!root) return;
    root->Open(PanelName::AWARD_AD);
    const auto dialog = UIPanelAwardAd::Instance();
    if (!dialog) return;
    // The widget may be gone (its countdown) when the dialog answers: the offer is held by value.
    dialog->setAwardData(itemInfoList, [weak = engine::WeakRef<engine::Node>(GetNode()), offer = itemInfoList](
                                           const engine::Error&, int watched) {
        if (watched != 1) return;
        UserData& record = UserData::Instance();
        for (const AwardInfo& info : offer) {
            switch (info.type) {
                case ITEM_TYPE::BRUSH:
                    record.AddBrush(info.num);
                    break;
                case ITEM_TYPE::HAMMER:
                    record.AddHammer(info.num);
                    break;
                case ITEM_TYPE::REFRESH:
                    record.AddRefresh(info.num);
                    break;
                default:
                    GameUtils::Log("[TemplateUFOVideo.OnClickVideo] 错误的奖励类型 " +
                                   std::to_string(ToInt(info.type)));
            }
        }
        // Saved with the grant: a stop before the next move would otherwise lose the items.
        JsonUtil::Instance().Save(DATA::USER);
        panel_steps::ShowRewards(offer);
        if (const auto node = weak.Lock()) GameUtils::DestroyObject(node);
    });
}

}  // namespace gemfall

namespace engine {

void FieldCodec<gemfall::ItemNodeInfo, void>::Load(const nlohmann::json& j, gemfall::ItemNodeInfo& out,
                                                   LoadContext& ctx) {
    out = {};
    // The count of three also rejects an object with an extra key, so a stray entry in a scene
    // file fails the load instead of being ignored.
    if (!j.is_object() || !j.contains("node") || !j.contains("spr") || !j.contains("text") || j.size() != 3)
        throw FieldValueError(detail::Expected("an object {node, spr, text}", j));
    FieldCodec<Ref<Node>>::Load(j.at("node"), out.node, ctx);
    FieldCodec<Ref<Image>>::Load(j.at("spr"), out.spr, ctx);
    FieldCodec<Ref<Text>>::Load(j.at("text"), out.text, ctx);
}

void FieldCodec<gemfall::ItemNodeInfo, void>::Copy(const gemfall::ItemNodeInfo& src, gemfall::ItemNodeInfo& dst,
                                                   const CloneContext& ctx) {
    // References go through the clone's map instead of being copied as they stand, so those into
    // the cloned tree can lead to the copies.
    dst.node = ctx.Map(src.node);
    dst.spr = ctx.Map(src.spr);
    dst.text = ctx.Map(src.text);
}

}  // namespace engine
