#include "ui/UIPanelInGame.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "anim/AniComponent.h"
#include "board/Game.h"
#include "board/GameScore.h"
#include "common/Saturating.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Registry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "play/GameItem.h"
#include "play/GameLogic.h"
#include "services/Events.h"
#include "scenery/ParticleManager.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/NumberText.h"
#include "services/SoundManager.h"
#include "services/UserData.h"
#include "ui/ItemInGame.h"
#include "ui/FillPanelCanvas.h"
#include "ui/UIRoot.h"
#include "ui/UiNodes.h"
#include "ui/widgets/Combo.h"
#include "ui/widgets/NumChange.h"
#include "ui/widgets/TemplateAddInfo.h"

namespace gemfall {

void UIPanelInGame::Reflect(engine::TypeBuilder<UIPanelInGame>& t) {
    t.Field("templateAddScore", &UIPanelInGame::templateAddScore)
        .Field("templateAddInfo", &UIPanelInGame::templateAddInfo)
        .Field("templateCombo", &UIPanelInGame::templateCombo)
        .Field("templateVideo", &UIPanelInGame::templateVideo)
        .Field("numScore", &UIPanelInGame::numScore)
        .Field("numGameLevelGuanka", &UIPanelInGame::numGameLevelGuanka)
        .Field("numGameLevelTarget", &UIPanelInGame::numGameLevelTarget)
        .Field("numGameLevelStar", &UIPanelInGame::numGameLevelStar)
        .Field("passInfo", &UIPanelInGame::passInfo)
        .Field("rewardScoreLayNode", &UIPanelInGame::rewardScoreLayNode)
        .Field("residueLayNode", &UIPanelInGame::residueLayNode)
        .Field("numPassInfoResidueStar", &UIPanelInGame::numPassInfoResidueStar)
        .Field("numPassInfoRewardScore", &UIPanelInGame::numPassInfoRewardScore)
        .Field("CurPassInfo", &UIPanelInGame::CurPassInfo)
        .Field("numCurPassInfoGameId", &UIPanelInGame::numCurPassInfoGameId)
        .Field("numCurPassInfoTarget", &UIPanelInGame::numCurPassInfoTarget)
        .Field("tipsBrush", &UIPanelInGame::tipsBrush)
        .Field("tipsHammer", &UIPanelInGame::tipsHammer)
        .Field("itemBrush", &UIPanelInGame::itemBrush)
        .Field("itemRefresh", &UIPanelInGame::itemRefresh)
        .Field("itemHammer", &UIPanelInGame::itemHammer)
        .Field("pauseBtn", &UIPanelInGame::pauseBtn)
        .Field("addInfoNode", &UIPanelInGame::addInfoNode)
        .Field("comboLaneNode", &UIPanelInGame::comboLaneNode)
        .Field("winAniNode", &UIPanelInGame::winAniNode)
        .Field("loseBlockerNode", &UIPanelInGame::loseBlockerNode)
        .Field("videoShowNode", &UIPanelInGame::videoShowNode)
        .Field("guidePromptNode", &UIPanelInGame::guidePromptNode)
        .Field("guideClickSpr", &UIPanelInGame::guideClickSpr)
        .Field("handNode", &UIPanelInGame::handNode)
        .Field("guideNodeArr", &UIPanelInGame::guideNodeArr)
        .Field("addScoreMoveTime", &UIPanelInGame::addScoreMoveTime)
        .Field("showVideoRound", &UIPanelInGame::showVideoRound)
        .Field("scoreBarFill", &UIPanelInGame::scoreBarFill)
        .Method("ResetScore", &UIPanelInGame::ResetScore)
        .Method("ShowVideoBtn", &UIPanelInGame::ShowVideoBtn)
        .Method("ShowRewardScore", &UIPanelInGame::ShowRewardScore)
        .Method("HidePassInfo", &UIPanelInGame::HidePassInfo)
        .Method("LockPauseBtn", &UIPanelInGame::LockPauseBtn)
        .Method("LoseAni", &UIPanelInGame::LoseAni)
        .Method("OnClickPause", &UIPanelInGame::OnClickPause)
        .Method("ShowGuidePrompt", &UIPanelInGame::ShowGuidePrompt)
        .Method("CloseGuidePrompt", &UIPanelInGame::CloseGuidePrompt)
        .Method("GuideMode", &UIPanelInGame::GuideMode)
        .Method("CloseHand", &UIPanelInGame::CloseHand)
        .Method("lockItemBtn", &UIPanelInGame::lockItemBtn)
        .Method("OnPlayFlower1", &UIPanelInGame::OnPlayFlower1)
        .Method("OnPlayFlower2", &UIPanelInGame::OnPlayFlower2)
        .Method("OnPlayFlower3", &UIPanelInGame::OnPlayFlower3)
        .Method("ResetFlower", &UIPanelInGame::ResetFlower);
}
GEMFALL_REGISTER_COMPONENT(UIPanelInGame)

namespace {

using ui_nodes::PlacementCanvas;
using ui_nodes::SetInteractable;
using ui_nodes::SetShown;

void SetText(const engine::Ref<engine::Text>& label, int value) {
    if (label) label->SetText(NumberText(value));
}

// A canvas element's place in its parent as laid out from its current values,
// which is what its local position becomes (the canvas may not have written it yet).
engine::Vec3 LocalPos(const engine::Ref<engine::Node>& node) {
    // A missing node reads as the origin, which lets RememberLayout and ShowHand pass optional
    // nodes straight in.
    if (!node) return {};
    if (const auto rect = node->GetComponent<engine::RectTransform>()) {
        const engine::Vec2 p = rect->PivotInParent();
        return {p.x, p.y, node->LocalPosition().z};
    }
    return node->LocalPosition();
}

// Back at a place LocalPos read: an element anchored anywhere but its parent's pivot keeps its
// anchored position in other units, so the move is the difference of the two places.
void MoveTo(const engine::Ref<engine::Node>& node, engine::Vec2 to) {
    // The node must not be null here; callers check first.
    if (const auto rect = node->GetComponent<engine::RectTransform>()) {
        const engine::Vec2 now = rect->PivotInParent();
        const engine::Vec2 at = rect->AnchoredPosition();
        // An element whose place is x = -100 and whose anchored x is 30, sent to -80, gets 30 - 80
        // + 100 = 50: both values move by the same 20.
        rect->SetAnchoredPosition({at.x + to.x - now.x, at.y + to.y - now.y});
    } else {
        node->SetLocalPosition({to.x, to.y, node->LocalPosition().z});
    }
}

// With a RectTransform `to` is used directly as the anchored position, without the conversion
// MoveTo makes. The two readings agree for an element anchored at its parent's pivot, so a target
// taken from LocalPos relies on that anchoring.
std::shared_ptr<engine::Tween> MoveTween(const engine::Ref<engine::Node>& node, engine::Vec2 to, float duration) {
    if (const auto rect = node->GetComponent<engine::RectTransform>())
        return engine::tween::MoveAnchored(rect, to, duration);
    return engine::tween::MoveLocal(node, {to.x, to.y, node->LocalPosition().z}, duration);
}


// Clips fire their fireworks events harmlessly in scenes without the particle effects.
ParticleManager* Particles(const char* method) {
    // Null when the scene has no manager; the call is then logged under the given method name and
    // the caller has to test the result.
    const auto particles = ParticleManager::Instance();
    if (!particles) GameUtils::Log(std::string("[UIPanelInGame] no particle effects for ") + method);
    return particles ? particles.Get() : nullptr;
}

void RemoveListed(std::vector<engine::Ref<engine::Node>>& list, const engine::Ref<engine::Node>& node) {
    // Unlisted before it is destroyed, so the list does not keep a dead entry. A badge that ends
    // before it was listed is simply not found and still gets destroyed below.
    if (const auto it = std::find(list.begin(), list.end(), node); it != list.end()) list.erase(it);
    // Immediate, because AddInfo and ShowComboAni test their reference right after starting the
    // badge and must already see it as gone.
    if (node) engine::Node::DestroyImmediate(node);
}

}  // namespace

// A round of zero or less turns the offer off, and testing it first keeps the remainder from
// dividing by zero. With a round of 3, the first video level matches, and so do the levels 3, 6
// and 9 after it.
bool UIPanelInGame::IsVideoLevel(int level, int round) noexcept {
    // The remainder takes the dividend's sign, so levels below the first never match.
    return round > 0 && (level - SHOW_VIDEO_FIRST_LEVEL) % round == 0;
}

void UIPanelInGame::Awake() {
    UIPanel::Awake();
    InGameHud::Register();
    ItemHud::Register();
    GuideHud::Register();
    // Sized to the canvas now and whenever the screen changes shape.
    if (!GetComponent<FillPanelCanvas>()) GetNode()->AddComponent<FillPanelCanvas>();
    RememberLayout();
    Events::On(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Of(this, &UIPanelInGame::OnEventRefreshStarNum));
}

void UIPanelInGame::RememberLayout() {
    pauseBtnStartPos = LocalPos(pauseBtn);
    scoreStartPos = numScore ? LocalPos(numScore->GetNode()) : engine::Vec3{};
    propBoxStartPos = LocalPos(ItemBox());
    // Flying scores and the reward row head for a point 100 units below the counter's rest place.
    addScoreEndPosition = scoreStartPos;
    addScoreEndPosition.y -= 100;
}

void UIPanelInGame::Start() {
    if (const auto sound = SoundManager::Instance()) sound->PlayMusic(MusicName::MAP_MUSIC);
    // Read before anything moves the row: AddRewardScore carries it up to the counter and
    // ShowRewardScore puts it back here.
    rewardScoreLayNodeStartPos = LocalPos(rewardScoreLayNode);
    SetText(numGameLevelStar, UserData::Instance().StarNum());
    ResetScore();
    if (numScore) numScore->SetIsGameScore(true);
    PlayEnter();
    OnStartFinish();
}

// Must run while the parts stand at their template scale, since that scale is taken as the goal.
// Called again during the entrance, it would take a half-grown size for the final one.
void UIPanelInGame::PlayEnter() {
    // Not the top bar's own node: the level start clip holds its scale.
    static constexpr const char* kParts[] = {"PauseBtn",   "CurPassInfo/LevelPill", "CurPassInfo/TargetPill",
                                             "StarPill",   "Score",                 "ScoreBar",
                                             "ItemBox"};
    namespace tw = engine::tween;
    // The first part found starts at once and the following ones ENTER_STAGGER later in turn. A
    // missing part is skipped without leaving a gap; with all seven present the last starts after
    // 6 * ENTER_STAGGER.
    float delay = 0;
    for (const char* path : kParts) {
        const auto node = GetNode()->Find(path);
        if (!node) continue;
        const engine::Vec3 rest = node->LocalScale();
        // Shrunk now rather than when its tween begins, so a part still waiting out its delay is
        // not visible at full size.
        node->SetLocalScale({0, 0, rest.z});
        tw::ScaleLocal(node, rest, ENTER_TIME)->SetEase(engine::Ease::OutBack)->SetDelay(delay);
        delay += ENTER_STAGGER;
    }
}

void UIPanelInGame::Update() {
    RefreshScoreBar();
    FollowItemLock();
}

// The lock goes on the box's canvas group, apart from the buttons' own interactable flags, which
// the guide prompts switch one by one.
void UIPanelInGame::FollowItemLock() {
    const auto items = GameItem::Instance();
    // Without a GameItem there is nothing to handle a press, so the box counts as locked until one
    // appears.
    const bool locked = !items || items->IsLockItem();
    // The last state is remembered and the group is touched on a change alone. It is stored before
    // the box is looked up, so a missing box is not retried until the lock changes again.
    if (itemBoxLocked == locked) return;
    itemBoxLocked = locked;
    if (const auto box = ItemBox())
        if (const auto group = box->GetComponent<engine::CanvasGroup>()) group->SetInteractable(!locked);
}

void UIPanelInGame::OnDestroy() {
    Events::Off(Events::EVENT_REFRESH_STAR_NUM, EventFunc::Of(this, &UIPanelInGame::OnEventRefreshStarNum));
    GuideHud::Unregister();
    ItemHud::Unregister();
    InGameHud::Unregister();
    UIPanel::OnDestroy();
}

// Brings the labels, counter and overlays to the current level's state. It reads GameScore, so the
// level and target have to be set there before this is called; without one it shows level 1,
// target 0 and score 0.
void UIPanelInGame::ResetScore() {
    const auto score = GameScore::Instance();
    const int level = score ? score->GameLevel() : 1;
    const int target = score ? score->TargetScore() : 0;
    // Kept for RefreshScoreBar; a target of 0 makes that method leave the bar as it is.
    shownTarget = target;
    // The bar counts this level's share: from where the last level's target stood.
    shownFloor = score && level > 1 ? std::min(GameScore::TargetOf(level - 1), target) : 0;
    SetShown(CurPassInfo, true);
    SetShown(winAniNode, false);
    SetShown(loseBlockerNode, false);
    SetText(numCurPassInfoGameId, level);
    SetText(numCurPassInfoTarget, target);
    // The current score: it equals the start score when a level begins, and a
    // continued game is mid-level. The win banner follows the shown number.
    if (numScore) numScore->SetStartNum(score ? score->Score() : 0);
    SetText(numGameLevelStar, UserData::Instance().StarNum());
    // Lets ShowVideoBtn offer its button again in the new level.
    isShowVideo = false;
    SetShown(passInfo, false);
    // AddRewardScore ends by fading this group to 0; without the reset the panel would be
    // invisible when next shown.
    if (passInfo)
        if (const auto group = passInfo->GetComponent<engine::CanvasGroup>()) group->SetAlpha(1);
    // The word "Level" is a picture beside this label, so it holds the digits alone.
    SetText(numGameLevelGuanka, level);
    SetText(numGameLevelTarget, target);
    SetText(numPassInfoResidueStar, 0);
    // Last, because it reads the counter's number as well as the target and floor set above.
    RefreshScoreBar();
}

// Not a coroutine itself: the reset and the cleanup happen at the call, and the returned task
// stands for the start clip alone.
engine::Task<> UIPanelInGame::NewGameAni() {
    ResetScore();
    SetShown(winAniNode, false);
    if (videoNode) GameUtils::DestroyObject(videoNode);
    videoNode = nullptr;
    return AniComponent::PlayAsync(GetNode(), "GameStartTimeline");
}

// Shows at most one button between two resets. On a level without an offer an old button is still
// removed, and the flag stays false, so a later call checks the level again.
void UIPanelInGame::ShowVideoBtn() {
    if (isShowVideo) return;
    if (videoNode) GameUtils::DestroyObject(videoNode);
    videoNode = nullptr;
    const auto score = GameScore::Instance();
    if (!IsVideoLevel(score ? score->GameLevel() : 1, showVideoRound)) return;
    if (!templateVideo || !videoShowNode) return;
    videoNode = engine::Instantiate(templateVideo, videoShowNode);
    videoNode->SetActive(true);
    isShowVideo = true;
}

void UIPanelInGame::AddScore(int score, engine::Vec3 worldPosition) {
    if (!templateAddScore) return;
    const auto copy = engine::Instantiate(templateAddScore, GetNode());
    copy->SetActive(true);
    const auto label = copy->GetComponent<engine::Text>();
    if (label) label->SetText(NumberText(score));
    if (const auto canvas = PlacementCanvas(*GetNode())) {
        const engine::Vec2 at = GameUtils::ConvertWorldToCanvasPosition(canvas, worldPosition);
        copy->SetLocalPosition({at.x, at.y, 0});
    }
    namespace tw = engine::tween;
    // Quick, so that the counter starts counting a moment after the tap: a pop, then the flight.
    constexpr float kPopTime = 0.06f;    // each half of the scale pulse
    constexpr float kCountTime = 0.4f;   // the counter's roll to the new score
    constexpr float kFadeTime = 0.15f;
    auto seq = tw::Sequence();
    seq->Append(tw::ScaleLocal(copy, engine::Vec3{2, 2, 1}, kPopTime))
        ->Append(tw::ScaleLocal(copy, engine::Vec3{1, 1, 1}, kPopTime))
        ->AppendInterval(0)
        ->Append(MoveTween(copy, {addScoreEndPosition.x, addScoreEndPosition.y}, addScoreMoveTime))
        ->AppendCallback([counter = engine::WeakRef<NumChange>(numScore), score] {
            if (const auto c = counter.Lock()) c->ChangeValue(score, kCountTime);
        });
    if (label) seq->Append(tw::Fade(label, 0, kFadeTime));
    seq->AppendCallback([weak = engine::WeakRef<engine::Node>(copy)] {
        if (const auto node = weak.Lock()) engine::Node::Destroy(node);
    });
    seq->SetLink(copy);
}

// Builds the handler a badge calls when it is done, with `listed` choosing which list it leaves:
// AddInfoAniEnd for score badges, ComboAniEnd for combos.
BadgeEndHandler UIPanelInGame::BadgeEndOf(void (UIPanelInGame::*listed)(const engine::Ref<engine::Node>&)) {
    // Weak: a badge outliving the HUD removes itself.
    return [weak = engine::WeakRef<UIPanelInGame>(engine::SelfRef(this)), listed](const auto& badge) {
        if (const auto hud = weak.Lock())
            (hud.Get()->*listed)(badge);
        else
            GameUtils::DestroyObject(badge);
    };
}

void UIPanelInGame::AddInfo(const ScoreGroup& scoreGroup) {
    if (!templateAddInfo || !addInfoNode) return;
    const auto copy = engine::Instantiate(templateAddInfo, addInfoNode);
    copy->SetActive(true);
    if (const auto info = copy->GetComponent<TemplateAddInfo>()) {
        info->SetEndHandler(BadgeEndOf(&UIPanelInGame::AddInfoAniEnd));
        info->SetScoreCounter(numScore);
        info->ShowGroup(scoreGroup.bubbleType, scoreGroup.scored);
        info->OnInit(scoreGroup.bubbleCount, scoreGroup.GetScore());
    }
    for (const auto& older : addInfoGroups)
        if (const auto info = older ? older->GetComponent<TemplateAddInfo>() : nullptr) info->AniSpeedUp();
    if (copy) addInfoGroups.push_back(copy);  // a badge without a clip is gone already
}

void UIPanelInGame::AddInfoAniEnd(const engine::Ref<engine::Node>& addInfo) { RemoveListed(addInfoGroups, addInfo); }

void UIPanelInGame::ShowComboAni(const std::vector<BubbleSlotPtr>& group) {
    const auto parent = comboLaneNode ? comboLaneNode : addInfoNode;
    if (!templateCombo || !parent) return;
    const auto copy = engine::Instantiate(templateCombo, parent);
    copy->SetActive(true);
    // In the lane's middle: a word laid over the group badges would hide both.
    copy->SetLocalPosition({0, comboLaneNode ? 0.0f : -100.0f, 0});
    if (const auto combo = copy->GetComponent<Combo>()) {
        combo->SetEndHandler(BadgeEndOf(&UIPanelInGame::ComboAniEnd));
        combo->ShowComboSpr(static_cast<int>(group.size()));
    }
    for (const auto& older : comboGroups)
        if (const auto combo = older ? older->GetComponent<Combo>() : nullptr) combo->AniSpeedUp();
    if (copy) comboGroups.push_back(copy);
}

void UIPanelInGame::ComboAniEnd(const engine::Ref<engine::Node>& combo) { RemoveListed(comboGroups, combo); }

// Prepares the reward panel: the counter shows the reward, the row returns to its rest place and
// the number of bubbles left is filled in.
void UIPanelInGame::ShowRewardScore() {
    const auto score = GameScore::Instance();
    if (numPassInfoRewardScore) numPassInfoRewardScore->SetStartNum(score ? score->RewardScore() : 0);
    if (rewardScoreLayNode) MoveTo(rewardScoreLayNode, {rewardScoreLayNodeStartPos.x, rewardScoreLayNodeStartPos.y});
    SetShown(passInfo, true);
    // Counts the slots that still hold a bubble; null slots are passed over, and without a Game
    // the label shows 0.
    int residue = 0;
    if (const auto game = Game::Instance())
        residue = static_cast<int>(std::count_if(game->Slots().begin(), game->Slots().end(),
                                                 [](const BubbleSlotPtr& slot) { return slot && slot->HasBubble(); }));
    SetText(numPassInfoResidueStar, residue);
}

void UIPanelInGame::HidePassInfo() { SetShown(passInfo, false); }

engine::Task<> UIPanelInGame::ReduceRewardScore() {
    SetShown(passInfo, true);
    // The counter is set from GameScore before the clip starts, so repeated calls show the reward
    // as it stands at each call.
    if (const auto score = GameScore::Instance(); score && numPassInfoRewardScore)
        numPassInfoRewardScore->SetStartNum(score->RewardScore());
    return AniComponent::PlayAsync(GetNode(), "ReduceRewardTimeline");
}

engine::Task<> UIPanelInGame::AddRewardScore() {
    co_await Flows();
    const auto score = GameScore::Instance();
    const int s = score ? score->RewardScore() : 0;
    if (numPassInfoRewardScore) numPassInfoRewardScore->SetStartNum(s);
    if (s == 0) co_return;

    // The reward line stays in the level-end box, in its lane: a flight up to the score would cross the item
    // buttons and end on the bar. The score counts it in after the pause such a flight took.
    auto seq = engine::tween::Sequence();
    seq->AppendInterval(1.0f + addScoreMoveTime)
        ->AppendCallback([this, s] {
            if (numScore) numScore->ChangeValue(s, 1.0f);
            if (numPassInfoRewardScore) numPassInfoRewardScore->ChangeValue(-s, 1.0f);
            if (const auto gameScore = GameScore::Instance())
                gameScore->SetScore(SaturatingAdd(gameScore->Score(), s));
            GameUtils::Log("[UIPanelInGame.AddRewardScore] 增加奖励分数 " + std::to_string(s));
        })
        ->AppendInterval(1.0f);
    if (passInfo)
        if (const auto group = passInfo->GetComponent<engine::CanvasGroup>()) seq->Append(engine::tween::Fade(group, 0, 0.2f));
    seq->SetLink(GetNode());
    co_await GameUtils::TaskifySequence(seq);
}

engine::Task<> UIPanelInGame::ResidueLayBlinkAni() { return AniComponent::PlayAsync(residueLayNode, "ResidueLayBlinkTimeline"); }

// The banner is not hidden when its clip ends; it stays up until ResetScore or NewGameAni switches
// it off.
engine::Task<> UIPanelInGame::WinAni() {
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::WIN);
    SetShown(winAniNode, true);
    return AniComponent::PlayAsync(winAniNode, "WinAniTimeline", 2.0f);
}

engine::Task<> UIPanelInGame::GameExitAni() { return AniComponent::PlayAsync(GetNode(), "GameExitTimeline"); }

void UIPanelInGame::LoseAni() {
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::LOSE);
    SetShown(loseBlockerNode, true);
    SetShown(passInfo, false);
    // Saved before the clip: quitting during it leaves no game to continue.
    UserData::Instance().SaveState(UserState::NONE);
    // The dim stays up through the exit and goes with this panel: lifted first, it would flash the HUD
    // back at full brightness over the emptied board.
    // Detached: touches nothing of this panel after its wait; the exit it starts is GameLogic's.
    engine::Detach([](engine::Task<> clip) -> engine::Task<> {
        co_await std::move(clip);
        if (const auto logic = GameLogic::Instance()) logic->ExitGame();
    }(AniComponent::PlayAsync(loseBlockerNode, "LoseAniTimeline")));
}

void UIPanelInGame::OnClickPause() {
    // Detached: a handler run outlives the panel's Close and holds it only weakly.
    engine::Detach(RunHandler("OnClickPause", [] {
        if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::BUTTON);
        if (const auto root = UIRoot::Instance()) root->Open(PanelName::PAUSE);
        return engine::CompletedTask();
    }));
}

void UIPanelInGame::LockPauseBtn(bool isLock) { SetInteractable(pauseBtn, !isLock); }

// The count is read from UserData, so whoever emits the event need not pass it along.
void UIPanelInGame::OnEventRefreshStarNum(EventArgs* /*args*/) {
    SetText(numGameLevelStar, UserData::Instance().StarNum());
}

engine::Vec2 UIPanelInGame::GetSize() const {
    const auto rect = GetComponent<engine::RectTransform>();
    return rect ? rect->GetSize() : engine::Vec2{};
}

// The box is found as the hammer button's parent, so the item buttons are expected to share that
// parent. Null when the hammer is not wired.
engine::Ref<engine::Node> UIPanelInGame::ItemBox() const { return itemHammer ? itemHammer->Parent() : nullptr; }

// Maps the three guide steps that concern an item to its button. Null for other steps, which
// ShowGuidePrompt and ShowHand take as "no item in this step".
engine::Ref<engine::Node> UIPanelInGame::ItemButtonOf(GuidePrompt step) const {
    switch (step) {
        case GuidePrompt::TOW_ITEM1_CHOOSE: return itemHammer;
        case GuidePrompt::TOW_ITEM2_CHOOSE: return itemBrush;
        case GuidePrompt::TOW_INPUT_ITEM3: return itemRefresh;
        default: return nullptr;
    }
}

void UIPanelInGame::SetItemButtonsInteractable(bool on) {
    for (const auto& item : {itemBrush, itemRefresh, itemHammer}) SetInteractable(item, on);
}

void UIPanelInGame::SetItemButtonsActive(bool on) {
    for (const auto& item : {itemBrush, itemRefresh, itemHammer}) SetShown(item, on);
}

engine::Ref<engine::Node> UIPanelInGame::ItemButton(ITEM_TYPE item) const {
    switch (item) {
        case ITEM_TYPE::BRUSH: return itemBrush;
        case ITEM_TYPE::HAMMER: return itemHammer;
        case ITEM_TYPE::REFRESH: return itemRefresh;
        default: return nullptr;
    }
}

// The brush and the hammer have a tip; other items change nothing.
void UIPanelInGame::ShowItemTip(ITEM_TYPE item, bool shown) {
    if (item == ITEM_TYPE::BRUSH) SetShown(tipsBrush, shown);
    if (item == ITEM_TYPE::HAMMER) SetShown(tipsHammer, shown);
}

void UIPanelInGame::SetItemWaiting(ITEM_TYPE item, bool waiting) {
    const auto button = ItemButton(item);
    const auto control = button ? button->GetComponent<ItemInGame>() : nullptr;
    if (!control) return;
    if (waiting)
        control->PlayAni();
    else
        control->StopAni();
}

void UIPanelInGame::ShowGuidePrompt(GuidePrompt step) {
    SetShown(guidePromptNode, true);
    for (const auto& entry : guideNodeArr) SetShown(entry.node, entry.name == step);
    SetShown(guideClickSpr,
             step == GuidePrompt::ONE_END || step == GuidePrompt::TOW_SHOW_HINT || step == GuidePrompt::TOW_END);
    SetItemButtonsInteractable(false);
    SetInteractable(pauseBtn, false);
    // The items lesson opens on the row it is about, shown but not yet pressable.
    if (step == GuidePrompt::TOW_SHOW_HINT) SetItemButtonsActive(true);
    if (const auto item = ItemButtonOf(step)) {
        item->SetActive(true);
        SetInteractable(item, true);
    }
}

// Gives back the whole HUD, including the item buttons hidden by GuideMode, whatever step was
// showing.
void UIPanelInGame::CloseGuidePrompt() {
    SetShown(guidePromptNode, false);
    SetItemButtonsInteractable(true);
    SetInteractable(pauseBtn, true);
    SetItemButtonsActive(true);
}

// Puts pause, counter and item box back at the places recorded by RememberLayout, so that must
// have run first; the item buttons stay hidden until a prompt or CloseGuidePrompt shows them.
void UIPanelInGame::GuideMode() {
    SetItemButtonsActive(false);
    if (pauseBtn) MoveTo(pauseBtn, {pauseBtnStartPos.x, pauseBtnStartPos.y});
    if (numScore) MoveTo(numScore->GetNode(), {scoreStartPos.x, scoreStartPos.y});
    if (const auto box = ItemBox()) MoveTo(box, {propBoxStartPos.x, propBoxStartPos.y});
}

engine::Task<> UIPanelInGame::ShowHand(GuidePrompt step, engine::Ref<engine::Node> node) {
    co_await Flows();
    if (!handNode) co_return;
    handNode->SetActive(true);
    engine::Vec2 target{};
    if (const auto item = ItemButtonOf(step)) {
        const engine::Vec3 box = LocalPos(ItemBox());
        const engine::Vec3 at = LocalPos(item);
        target = {box.x + at.x, box.y + at.y};
    } else if (node) {
        if (const auto canvas = PlacementCanvas(*GetNode()))
            target = GameUtils::ConvertWorldToCanvasPosition(canvas, node->Position());
    }
    auto seq = engine::tween::Sequence();
    seq->Append(MoveTween(handNode, target, addScoreMoveTime));
    seq->SetLink(handNode);
    co_await GameUtils::TaskifySequence(seq);
}

void UIPanelInGame::LandHand() {
    if (handNode) engine::tween::KillTweensOf(handNode, true);
}

// Hides the hand where it is; the next ShowHand glides on from that place.
void UIPanelInGame::CloseHand() { SetShown(handNode, false); }

void UIPanelInGame::lockItemBtn(GuidePrompt step) { SetInteractable(ItemButtonOf(step), false); }

// These three differ in the effect they name and do nothing but log when the scene has no particle
// manager.
void UIPanelInGame::OnPlayFlower1() {
    if (auto* particles = Particles("OnPlayFlower")) particles->OnPlayFlower(EffectName::FIRE_WORKS_1);
}
void UIPanelInGame::OnPlayFlower2() {
    if (auto* particles = Particles("OnPlayFlower")) particles->OnPlayFlower(EffectName::FIRE_WORKS_2);
}
void UIPanelInGame::OnPlayFlower3() {
    if (auto* particles = Particles("OnPlayFlower")) particles->OnPlayFlower(EffectName::FIRE_WORKS_3);
}
void UIPanelInGame::ResetFlower() {
    if (auto* particles = Particles("ResetFlower")) particles->ResetFlower();
}

// Follows the counter's running number rather than GameScore, so the bar grows in step with the
// digits.
void UIPanelInGame::RefreshScoreBar() {
    if (!scoreBarFill || !numScore) return;
    const auto bar = scoreBarFill->GetNode()->Parent();
    const auto track = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
    if (!track || shownTarget <= 0) return;
    // Both values become floats before the subtraction, which keeps large scores from overflowing
    // an int.
    const float span = static_cast<float>(shownTarget) - static_cast<float>(shownFloor);
    // With a floor of 1000 and a target of 3000, a shown score of 2000 gives 1000 / 2000 = 0.5.
    // Scores outside the range are clamped to an empty or full bar, and an empty range counts as
    // full.
    const float share =
        span > 0 ? std::clamp((static_cast<float>(numScore->NumCur()) - static_cast<float>(shownFloor)) / span, 0.0f, 1.0f)
                 : 1.0f;
    const engine::Vec2 full = track->GetSize();
    // The fill's rounded caps need its height in width; less than that reads as empty.
    const float width = full.x * share;
    // On a track 400 wide and 20 high, a share of 0.04 gives 16, less than the height, so the fill
    // is hidden; 0.5 gives 200 and shows it.
    scoreBarFill->GetNode()->SetActive(width >= full.y);
    scoreBarFill->SetSizeDelta({std::max(width, full.y), scoreBarFill->SizeDelta().y});
}

}  // namespace gemfall

namespace engine {

// Accepts exactly the two keys: a missing one fails the lookup, an extra one the size test. `out`
// is cleared first, so a rejected entry leaves no old values behind.
void FieldCodec<gemfall::GuideNode, void>::Load(const nlohmann::json& j, gemfall::GuideNode& out, LoadContext& ctx) {
    out = {};
    if (!j.is_object() || !j.contains("name") || !j.contains("node") || j.size() != 2)
        throw FieldValueError(detail::Expected("an object {name, node}", j));
    FieldCodec<gemfall::GuidePrompt>::Load(j.at("name"), out.name, ctx);
    FieldCodec<Ref<Node>>::Load(j.at("node"), out.node, ctx);
}

void FieldCodec<gemfall::GuideNode, void>::Copy(const gemfall::GuideNode& src, gemfall::GuideNode& dst,
                                                const CloneContext& ctx) {
    dst = src;
    // The plain copy still refers to the source's node; it is mapped through the clone context so
    // the cloned panel switches its own prompt nodes.
    dst.node = ctx.Map(src.node);
}

}  // namespace engine
