#pragma once
// The panel shown during play: counting score, level and target, star
// balance, the feedback of every elimination (pop-ups, group and combo
// badges), the level-end box with the reward transfer, the win banner, the
// lose overlay, the pause button and the tutorial's prompts and hand. It
// decides nothing: the board reaches it through InGameHud, the game flow and
// the tutorial through Instance().
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <vector>

#include "board/InGameHud.h"
#include "common/Types.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/GuideHud.h"
#include "play/ItemHud.h"
#include "services/EventFunc.h"
#include "ui/UIPanel.h"
#include "ui/widgets/BadgeEnd.h"

namespace gemfall {

class NumChange;

// Scene-file form: {"name": <GuidePrompt value>, "node": "<node path>"}.
struct GuideNode {
    GuidePrompt name = GuidePrompt::NONE;
    engine::Ref<engine::Node> node;
};

class UIPanelInGame : public engine::SingleInstance<UIPanelInGame, UIPanel>, public InGameHud, public ItemHud, public GuideHud {
    GEMFALL_COMPONENT(UIPanelInGame, UIPanel)
public:
    static constexpr int SHOW_VIDEO_FIRST_LEVEL = 2;
    // The band's entrance when the panel opens: each piece grows in over
    // ENTER_TIME, ENTER_STAGGER after the one before.
    static constexpr float ENTER_TIME = 0.32f;
    static constexpr float ENTER_STAGGER = 0.04f;

    engine::Ref<engine::Node> templateAddScore;  // a text label
    engine::Ref<engine::Node> templateAddInfo;   // TemplateAddInfo
    engine::Ref<engine::Node> templateCombo;     // Combo
    engine::Ref<engine::Node> templateVideo;     // the video offer; none spawns nothing
    engine::Ref<NumChange> numScore;
    engine::Ref<engine::Text> numGameLevelGuanka;
    engine::Ref<engine::Text> numGameLevelTarget;
    engine::Ref<engine::Text> numGameLevelStar;
    engine::Ref<engine::Node> passInfo;  // with a CanvasGroup
    engine::Ref<engine::Node> rewardScoreLayNode;
    engine::Ref<engine::Node> residueLayNode;  // with an AniComponent
    engine::Ref<engine::Text> numPassInfoResidueStar;
    engine::Ref<NumChange> numPassInfoRewardScore;
    engine::Ref<engine::Node> CurPassInfo;
    engine::Ref<engine::Text> numCurPassInfoGameId;
    engine::Ref<engine::Text> numCurPassInfoTarget;
    engine::Ref<engine::Node> tipsBrush;
    engine::Ref<engine::Node> tipsHammer;
    engine::Ref<engine::Node> itemBrush;  // the three share one parent, the item box
    engine::Ref<engine::Node> itemRefresh;
    engine::Ref<engine::Node> itemHammer;
    engine::Ref<engine::Node> pauseBtn;
    engine::Ref<engine::Node> addInfoNode;
    // Where the combo words show, in their own lane over the board; without it, under addInfoNode.
    engine::Ref<engine::Node> comboLaneNode;
    engine::Ref<engine::Node> winAniNode;       // with an AniComponent
    engine::Ref<engine::Node> loseBlockerNode;  // with an AniComponent
    engine::Ref<engine::Node> videoShowNode;
    engine::Ref<engine::Node> guidePromptNode;
    engine::Ref<engine::Node> guideClickSpr;
    engine::Ref<engine::Node> handNode;
    std::vector<GuideNode> guideNodeArr;
    float addScoreMoveTime = 0.5f;  // seconds, every fly-to-score move and the hand's move
    int showVideoRound = 3;
    // The score bar's fill; its width follows the shown score's share of the target.
    engine::Ref<engine::RectTransform> scoreBarFill;

    // Whether the video offer belongs on `level`: levels 2, 2 + round, 2 + 2 round ...
    static bool IsVideoLevel(int level, int round) noexcept;

    // Reads again where the pause button, the score and the item box stand,
    // the places the tutorial's layout returns them to; after a re-layout.
    void RememberLayout();

    // --- board-facing (InGameHud) ---
    void AddScore(int score, engine::Vec3 worldPosition) override;
    void AddInfo(const ScoreGroup& scoreGroup) override;
    void ShowComboAni(const std::vector<BubbleSlotPtr>& group) override;
    engine::Task<> WinAni() override;
    engine::Task<> ResidueLayBlinkAni() override;
    engine::Task<> ReduceRewardScore() override;
    engine::Task<> AddRewardScore() override;
    void LockPauseBtn(bool isLock) override;
    void ShowRewardScore() override;
    void HidePassInfo() override;
    engine::Task<> NewGameAni() override;
    void ResetScore() override;
    void ShowVideoBtn() override;
    engine::Task<> GameExitAni() override;

    // --- item-facing (ItemHud) ---
    void ShowItemTip(ITEM_TYPE item, bool shown) override;
    void SetItemWaiting(ITEM_TYPE item, bool waiting) override;

    // --- the badges report their end; the node is destroyed whether listed or not ---
    void AddInfoAniEnd(const engine::Ref<engine::Node>& addInfo);
    void ComboAniEnd(const engine::Ref<engine::Node>& combo);

    // Lose overlay, the record saved with no game to continue, then the game is left.
    void LoseAni();
    // Button sound and the pause panel; nothing else stops.
    void OnClickPause();
    // Star label from the player record.
    void OnEventRefreshStarNum(EventArgs* args);
    // The panel's rectangle size (the canvas size after creation).
    engine::Vec2 GetSize() const;

    // --- tutorial display (GuideHud) ---
    void ShowGuidePrompt(GuidePrompt step) override;
    void CloseGuidePrompt() override;
    void GuideMode() override;
    // Moves the hand to the item button of `step`, else to `node`'s place on the canvas.
    engine::Task<> ShowHand(GuidePrompt step, engine::Ref<engine::Node> node) override;
    void LandHand() override;
    void CloseHand() override;
    void lockItemBtn(GuidePrompt step) override;

    // Fireworks hooks bound to events in the authored clips.
    void OnPlayFlower1();
    void OnPlayFlower2();
    void OnPlayFlower3();
    void ResetFlower();

    engine::Ref<NumChange> ScoreCounter() const { return numScore; }
    engine::Ref<NumChange> RewardCounter() const { return numPassInfoRewardScore; }
    const std::vector<engine::Ref<engine::Node>>& AddInfoGroups() const noexcept { return addInfoGroups; }
    const std::vector<engine::Ref<engine::Node>>& ComboGroups() const noexcept { return comboGroups; }
    engine::Ref<engine::Node> VideoNode() const { return videoNode; }
    engine::Vec3 AddScoreEndPosition() const noexcept { return addScoreEndPosition; }
    engine::Vec3 RewardScoreLayNodeStartPos() const noexcept { return rewardScoreLayNodeStartPos; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The band's pieces pop in one after another when the panel opens; later
    // levels leave them in place.
    void PlayEnter();
    engine::Ref<engine::Node> ItemBox() const;
    engine::Ref<engine::Node> ItemButtonOf(GuidePrompt step) const;
    void SetItemButtonsInteractable(bool on);
    void SetItemButtonsActive(bool on);
    engine::Ref<engine::Node> ItemButton(ITEM_TYPE item) const;
    // The item box takes no press while the items are locked (the board entering, the level's end, leaving).
    void FollowItemLock();
    void RefreshScoreBar();
    // A badge's end handler: the badge goes to `listed` while this HUD lives.
    BadgeEndHandler BadgeEndOf(void (UIPanelInGame::*listed)(const engine::Ref<engine::Node>&));

    std::vector<engine::Ref<engine::Node>> comboGroups;
    std::vector<engine::Ref<engine::Node>> addInfoGroups;
    engine::Vec3 addScoreEndPosition{};
    engine::Vec3 pauseBtnStartPos{};
    engine::Vec3 scoreStartPos{};
    engine::Vec3 propBoxStartPos{};
    engine::Vec3 rewardScoreLayNodeStartPos{};
    bool isShowVideo = false;
    engine::Ref<engine::Node> videoNode;
    // The target ResetScore showed: the score moves to the next level when an award is collected, before the
    // HUD shows that level.
    int shownTarget = 0;
    int shownFloor = 0;  // the score bar's empty end: the last level's target
    std::optional<bool> itemBoxLocked;
};

}  // namespace gemfall

namespace engine {
template <>
struct FieldCodec<gemfall::GuideNode, void> {
    static void Load(const nlohmann::json& j, gemfall::GuideNode& out, LoadContext& ctx);
    static void Copy(const gemfall::GuideNode& src, gemfall::GuideNode& dst, const CloneContext& ctx);
};
namespace detail {
template <>
struct HoldsObjects<gemfall::GuideNode> : std::true_type {};
}  // namespace detail
}  // namespace engine
