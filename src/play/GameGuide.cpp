#include "play/GameGuide.h"

#include <algorithm>
#include <utility>

#include "board/Game.h"
#include "board/GameAni.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameLevelInfo.h"
#include "board/GameScore.h"
#include "board/InGameHud.h"
#include "native/NativeCtrl.h"
#include "piece/Bubble.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/util/Json.h"
#include "play/GameItem.h"
#include "play/GuideHud.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall {

void GameGuide::Reflect(engine::TypeBuilder<GameGuide>& t) {
    t.Field("hintTimeGap", &GameGuide::hintTimeGap).Method("SetInputResult", &GameGuide::SetInputResult);
}
GEMFALL_REGISTER_COMPONENT(GameGuide)

namespace {

constexpr double kPause = 0.5;  // seconds of the script's fixed pauses
constexpr SlotCoord kHammerSlot{2, 4};
constexpr SlotCoord kBrushSlot{7, 4};

GuideHud* Hud() {
    return GuideHud::Current();
}

// Gives null when no slot has the coordinate; the callers pass that on, since ShowGuideSlots, Hint
// and PointHand all accept a null slot.
BubbleSlotPtr SlotAt(const std::vector<BubbleSlotPtr>& slots, SlotCoord at) {
    for (const auto& slot : slots)
        if (slot && slot->Coord() == at) return slot;
    return nullptr;
}

}  // namespace

bool GameGuide::GuideEnabled(const std::string& config) {
    if (config.empty()) return true;
    engine::Json doc;
    try {
        doc = engine::ParseJson(config, "remote game configuration");
    } catch (const engine::JsonError&) {
        return true;  // the award count's reading warns about it
    }
    if (!doc.is_object()) return true;
    const auto member = doc.find("enableGuide");
    // Only a literal false turns the tutorial off. A missing member, 0 or the string "false"
    // leaves it on.
    return member == doc.end() || !(member->is_boolean() && !member->get<bool>());
}

void GameGuide::OnLifecycle(bool created) {
    SingleInstance::OnLifecycle(created);
    if (created)
        GuideReport::Register();
    else
        GuideReport::Unregister();
}

// Dropping the completer makes a later SetInputResult return early, as nothing counts as waiting
// any more.
void GameGuide::OnDestroy() {
    waitInput.reset();
    guideSlots.reset();
    running = false;
}

// A completer stays stored after it has been used, so its presence alone does not mean that the
// script waits.
bool GameGuide::IsWaitingInput() const {
    return waitInput && waitInput->IsPending();
}

bool GameGuide::TakesPresses() const {
    return !running || IsWaitingInput();
}

// Input that arrives while nothing waits, such as during a fixed pause, is dropped and not kept
// for the next wait.
void GameGuide::SetInputResult() {
    if (!IsWaitingInput()) return;
    // A copy: the script resumes inside this call and may wait again at once.
    auto completer = *waitInput;
    completer.SetResult();
}

// The completer is stored before the task is handed back, so the input can already be reported
// when the caller starts to await. Each call replaces the previous completer, so one wait is open
// at a time.
engine::Task<> GameGuide::WaitInput() {
    auto pending = engine::MakePending<>();
    waitInput = std::move(pending.completer);
    return std::move(pending.task);
}

void GameGuide::SetMode(InputMode mode) const {
    if (const auto input = GetComponent<GameInput>()) input->SetMode(mode);
}

void GameGuide::SetItemsLocked(bool locked) const {
    if (const auto items = GetComponent<GameItem>()) items->SetIsLockItem(locked);
}

void GameGuide::ShowPrompt(GuidePrompt step) {
    prompt = step;
    if (auto* hud = Hud()) hud->ShowGuidePrompt(step);
}

engine::Task<> GameGuide::PointAndWait(GuidePrompt step, BubbleSlotPtr slot, std::string handler) {
    co_await Flows();
    engine::Task<> input = WaitInput();
    const engine::Task<> hand = PointHand(step, slot, std::move(handler));
    co_await std::move(input);
    // Done before the hand got there: it lands, so the next step's hand (or the picker's) is the only one.
    if (!hand.IsDone())
        if (auto* hud = Hud()) hud->LandHand();
}

// The target is recorded before the HUD is looked up, so it is right even when no HUD exists and
// the returned task is already complete. Board steps pass a slot; button steps pass null and a
// handler name instead.
engine::Task<> GameGuide::PointHand(GuidePrompt step, const BubbleSlotPtr& slot, std::string handler) {
    handTarget = {};
    if (slot) handTarget.slot = slot->Coord();
    handTarget.handler = std::move(handler);
    auto* hud = Hud();
    if (!hud) return engine::CompletedTask();
    return hud->ShowHand(step, slot ? slot->GetBubble() : nullptr);
}

void GameGuide::HideHand() {
    if (auto* hud = Hud()) hud->CloseHand();
}

// The comparison is strict, so the first of equally large groups wins: sizes 3, 5, 5 give the
// second group. Without a GameHint or a valid group the result is empty, and showing an empty list
// blocks every piece.
std::vector<BubbleSlotPtr> GameGuide::PickLargestGroup() {
    std::vector<BubbleSlotPtr> largest;
    if (const auto hint = GetComponent<GameHint>())
        for (auto& group : hint->getValidGroups())
            if (group.size() > largest.size()) largest = std::move(group);
    ShowGuideSlots(largest);
    return largest;
}

// The upper bound is exclusive, so a group of 4 draws an index from 0 to 3. The empty check keeps
// the index off an empty vector, for which Range would return 0.
BubbleSlotPtr GameGuide::DrawMember(const std::vector<BubbleSlotPtr>& group, engine::Random& random) const {
    if (group.empty()) return nullptr;
    return group[static_cast<size_t>(random.Range(0, static_cast<int>(group.size())))];
}

namespace {

// Without the native side this is an empty text, which GuideEnabled reads as enabled.
std::string RemoteConfig() {
    const auto native = NativeCtrl::Instance();
    return native ? native->GetGameConfig() : std::string();
}

// Null means that no tutorial is due for this step and level; without a score component level 1 is
// assumed.
const engine::Json* DueMap(const GameGuide& guide) {
    const auto score = guide.GetComponent<GameScore>();
    const int level = score ? score->GameLevel() : 1;
    return GameLevelInfo::Instance().GetGuideMap(UserData::Instance().GuideStep(), level);
}

}  // namespace

// Makes the same two tests as CheckGuide but changes nothing. True does not promise a run, because
// CheckGuide also needs the Game, GameInput and GameAni components.
bool GameGuide::IsDue() const {
    return GuideEnabled(RemoteConfig()) && DueMap(*this);
}

engine::Task<> GameGuide::CheckGuide() {
    co_await Flows();
    const std::string config = RemoteConfig();
    GameUtils::Log("[GameGuide CheckGuide] config:" + config);
    if (!GuideEnabled(config)) co_return;
    const engine::Json* map = DueMap(*this);
    if (!map) co_return;
    const auto score = GetComponent<GameScore>();
    const auto game = GetComponent<Game>();
    const auto input = GetComponent<GameInput>();
    const auto ani = GetComponent<GameAni>();
    if (!game || !input || !ani) co_return;

    running = true;
    // Laid first, so the save takes the level (and score) of the game it is in; as a tutorial's board it is
    // never saved itself, and a restart plays the tutorial again from its first step.
    game->GuideGenBubbles(*map);
    UserData::Instance().SaveState(UserState::GUIDE);
    // The HUD shows the level the tutorial belongs to (its level start clip comes after the tutorial).
    if (auto* board = InGameHud::Current()) board->ResetScore();
    if (auto* hud = Hud()) hud->GuideMode();
    input->SetCtrlIsLock(true);
    engine::Task<int> entered = GameUtils::Taskify<int>(*ani, &GameAni::EnterFadeIn, game->startAniDir);
    co_await std::move(entered);
    input->SetCtrlIsLock(false);

    const int step = UserData::Instance().GuideStep();
    if (step == 0) {
        co_await RunGuideStepOne();
    } else if (step == 1) {
        co_await RunGuideStepTwo();
    } else {
        // A map for a level past the two scripted ones: its board stays, with nothing to teach.
        running = false;
        co_return;
    }

    if (auto* hud = Hud()) hud->CloseGuidePrompt();
    HideHand();
    prompt = GuidePrompt::NONE;
    handTarget = {};
    UserData::Instance().FinishGuide();
    CloseGuideSlots();

    auto* board = InGameHud::Current();
    engine::Task<> hudExit = board ? board->GameExitAni() : engine::CompletedTask();
    engine::Task<> boardExit = ani->ExitFadeOut(Dir::UP_RIGHT);
    engine::Task<> both = engine::WhenAll(std::move(hudExit), std::move(boardExit));
    co_await std::move(both);

    SetMode(InputMode::NORMAL);
    if (score) score->ResetRewardScore();
    game->RemoveAllBubbles();
    running = false;
}

engine::Task<> GameGuide::RunGuideStepOne() {
    co_await Flows();
    SetMode(InputMode::GUIDE_ELIMINATE);
    auto group = PickLargestGroup();
    ShowPrompt(GuidePrompt::ONE_INPUT_ELIMINATE1);
    engine::Random random = engine::RandomService::NewGenerator();
    co_await PointAndWait(GuidePrompt::ONE_INPUT_ELIMINATE1, DrawMember(group, random));

    group = PickLargestGroup();
    ShowPrompt(GuidePrompt::ONE_INPUT_ELIMINATE2);
    co_await PointAndWait(GuidePrompt::ONE_INPUT_ELIMINATE2, DrawMember(group, random));

    HideHand();
    ShowGuideSlots(std::nullopt);
    handTarget = {};
    co_await engine::Delay(kPause);

    SetMode(InputMode::WAIT_CLICK);
    ShowPrompt(GuidePrompt::ONE_END);
    handTarget = {.anywhere = true};
    co_await WaitInput();
}

engine::Task<> GameGuide::RunGuideStepTwo() {
    co_await Flows();
    const auto game = GetComponent<Game>();
    if (!game) co_return;
    // 1. The items, and a first look at the board.
    SetItemsLocked(false);
    SetMode(InputMode::WAIT_CLICK);
    ShowPrompt(GuidePrompt::TOW_SHOW_HINT);
    handTarget = {.anywhere = true};
    co_await WaitInput();

    // 2-4. The hammer: its button, then its piece; the fall goes on during the pause. Each step that points
    // has a prompt of its own, so the box never asks for the button while the hand is on a piece.
    const std::vector<BubbleSlotPtr> snapshot = game->Slots();
    SetMode(InputMode::GUIDE_ITEM);
    ShowPrompt(GuidePrompt::TOW_ITEM1_CHOOSE);
    co_await PointAndWait(GuidePrompt::TOW_ITEM1_CHOOSE, nullptr, "OnClickHammer");
    if (auto* hud = Hud()) hud->lockItemBtn(GuidePrompt::TOW_ITEM1_CHOOSE);
    const BubbleSlotPtr hammered = SlotAt(snapshot, kHammerSlot);
    ShowGuideSlots(std::vector<BubbleSlotPtr>{hammered});
    ShowPrompt(GuidePrompt::TOW_INPUT_ITEM1);
    co_await PointAndWait(GuidePrompt::TOW_INPUT_ITEM1, hammered);
    handTarget = {};
    co_await engine::Delay(kPause);

    // 5-6. The group the hammer made; taps count from the moment the hand sets off.
    CloseGuideSlots();
    auto group = PickLargestGroup();
    engine::Random random = engine::RandomService::NewGenerator();
    SetMode(InputMode::GUIDE_ELIMINATE);
    ShowPrompt(GuidePrompt::TOW_INPUT_ELIMINATE1);
    co_await PointAndWait(GuidePrompt::TOW_INPUT_ELIMINATE1, DrawMember(group, random));

    // 7-10. The brush: its button, its piece, then orange in the picker.
    ShowGuideSlots(std::nullopt);
    SetMode(InputMode::GUIDE_ITEM);
    ShowPrompt(GuidePrompt::TOW_ITEM2_CHOOSE);
    co_await PointAndWait(GuidePrompt::TOW_ITEM2_CHOOSE, nullptr, "OnClickBrush");
    if (auto* hud = Hud()) hud->lockItemBtn(GuidePrompt::TOW_ITEM2_CHOOSE);
    const BubbleSlotPtr brushed = SlotAt(snapshot, kBrushSlot);
    ShowGuideSlots(std::vector<BubbleSlotPtr>{brushed});
    ShowPrompt(GuidePrompt::TOW_INPUT_ITEM2);
    co_await PointAndWait(GuidePrompt::TOW_INPUT_ITEM2, brushed);
    // The picker's own hand shows its orange button now.
    HideHand();
    handTarget = {.handler = "OnClickColor " + std::to_string(ToInt(BubbleType::ORANGE))};
    co_await WaitInput();
    handTarget = {};
    co_await engine::Delay(kPause);

    // 11-12. The group the brush made; the brushed piece's slot stays allowed until the pick replaces it.
    group = PickLargestGroup();
    SetMode(InputMode::GUIDE_ELIMINATE);
    ShowPrompt(GuidePrompt::TOW_INPUT_ELIMINATE2);
    co_await PointAndWait(GuidePrompt::TOW_INPUT_ELIMINATE2, DrawMember(group, random));

    // 13-14. The refresh.
    SetMode(InputMode::GUIDE_ITEM);
    ShowPrompt(GuidePrompt::TOW_INPUT_ITEM3);
    co_await PointAndWait(GuidePrompt::TOW_INPUT_ITEM3, nullptr, "OnClickRefresh");
    if (auto* hud = Hud()) hud->lockItemBtn(GuidePrompt::TOW_INPUT_ITEM3);
    HideHand();
    handTarget = {};
    co_await engine::Delay(kPause);

    // 15-16. The end.
    SetMode(InputMode::WAIT_CLICK);
    ShowPrompt(GuidePrompt::TOW_END);
    handTarget = {.anywhere = true};
    co_await WaitInput();
    SetItemsLocked(true);
}

// A list allows just its slots; an empty or absent one blocks every piece. The blockers are set
// once, on the pieces in place at the time of the call, so the script calls this again for each
// step.
void GameGuide::ShowGuideSlots(std::optional<std::vector<BubbleSlotPtr>> slots) {
    guideSlots = std::move(slots);
    if (const auto game = GetComponent<Game>())
        for (const auto& slot : game->Slots()) {
            const auto piece = slot->GetPiece();
            if (!piece) continue;
            // Slots are matched by coordinate and not by pointer, and null entries are skipped.
            const bool allowed = guideSlots && std::any_of(guideSlots->begin(), guideSlots->end(), [&](const auto& s) {
                                     return s && s->Coord() == slot->Coord();
                                 });
            piece->SetBlocker(!allowed);
        }
    // The timer is never below zero, so the next Update with a list present plays the hint at
    // once.
    hintNextTime = 0;
}

// Works on every piece of the board, not just the guided ones, since pieces hinted in an earlier
// step may no longer be in the list.
void GameGuide::CloseGuideSlots() {
    guideSlots.reset();
    hintTimer = 0;
    hintNextTime = 0;
    if (const auto game = GetComponent<Game>())
        for (const auto& slot : game->Slots())
            if (const auto piece = slot->GetPiece()) {
                piece->StopHint();
                piece->Reset();
            }
}

// Returns the clip's length so that Update can wait it out before the next hint; without a Game
// that length counts as 0.
float GameGuide::Hint() {
    if (guideSlots)
        for (const auto& slot : *guideSlots)
            if (const auto piece = slot ? slot->GetPiece() : nullptr) piece->Hint({});
    const auto game = GetComponent<Game>();
    return game ? GameHint::HintClipDuration(*game) : 0.0f;
}

void GameGuide::Update() {
    if (!guideSlots) return;
    hintTimer += engine::Time::DeltaTime();
    // The gap runs from the end of the clip, not its start: with the timer at 2.0, a clip of 1.0
    // and a gap of 3.0, the next hint comes at 6.0.
    if (hintNextTime <= hintTimer) hintNextTime = Hint() + hintTimer + hintTimeGap;
}

}  // namespace gemfall
