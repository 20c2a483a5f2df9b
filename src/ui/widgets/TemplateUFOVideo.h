#pragma once
// The floating video offer of some levels: two different items for watching
// a video. It drifts from edge to edge of the HUD in its own lane (its
// parent's place, under the top bar and above the score), one canvas unit and
// one degree of its gentle bobbing per frame, counts down two minutes and
// disappears when the time is up or the offer has been taken. A press opens
// the video award dialog, which plays the video and says whether it was watched.
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "common/Types.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace gemfall {

// Scene-file form: {"node": "<path>", "spr": "<path>", "text": "<path>"}.
struct ItemNodeInfo {
    engine::Ref<engine::Node> node;
    engine::Ref<engine::Image> spr;
    engine::Ref<engine::Text> text;
};

class TemplateUFOVideo : public engine::Component {
    GEMFALL_COMPONENT(TemplateUFOVideo, engine::Component)
public:
    std::vector<engine::SpritePtr> spriteRes;  // by ITEM_TYPE value
    std::vector<ItemNodeInfo> itemInfoArr;     // two
    engine::Ref<engine::Text> timeText;

    std::vector<AwardInfo> itemInfoList;
    // The bob's height each way, small enough to stay in the lane the HUD keeps for it.
    int moveHeightLimit = 10;
    float timer = 120;
    int dir = 1;
    int angle = 0;
    int gameSizeWidth = 1080;
    int moveSpeed = 1;
    engine::Vec3 startPos{};

    void OnClickVideo();
    void ChangeImage(const ItemNodeInfo& itemNode, const AwardInfo& info) const;
    void RefreshTime();

    // The countdown as the label shows it: "02:00", "01:59", "00:09".
    static std::string TimeLabel(float seconds);
    // Two different items, one of each, drawn from brush, hammer and refresh.
    static std::vector<AwardInfo> DrawOffer();

protected:
    void Start() override;
    void Update() override;

private:
    float OwnWidth() const;
    // The frame of Start shows the placement and the full two minutes; the motion begins with the next.
    bool placed_ = false;
};

}  // namespace gemfall

namespace engine {
template <>
struct FieldCodec<gemfall::ItemNodeInfo, void> {
    static void Load(const nlohmann::json& j, gemfall::ItemNodeInfo& out, LoadContext& ctx);
    static void Copy(const gemfall::ItemNodeInfo& src, gemfall::ItemNodeInfo& dst, const CloneContext& ctx);
};
namespace detail {
template <>
struct HoldsObjects<gemfall::ItemNodeInfo> : std::true_type {};
}  // namespace detail
}  // namespace engine
