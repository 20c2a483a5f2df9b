#include "app/SceneProbe.h"

#include <algorithm>

#include "app/Script.h"
#include "board/Game.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "board/PointerPreview.h"
#include "common/Types.h"
#include "piece/Bubble.h"
#include "platform/app/Screen.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "play/GameGuide.h"
#include "play/GameItem.h"
#include "services/Language.h"
#include "services/UserData.h"
#include "stage/MainCam.h"
#include "ui/BoardCursor.h"
#include "ui/KeyCommands.h"
#include "ui/TipsAdv.h"
#include "ui/TipsReward.h"
#include "ui/TipsRoot.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"
#include "ui/widgets/NumChange.h"

namespace gemfall::app {

// A Game can exist before its slots are built. Giving null for that state spares the callers a
// second check.
engine::Ref<Game> SceneProbe::Board() {
    auto game = Game::Instance();
    return game && !game->Slots().empty() ? game : nullptr;
}

engine::Ref<Game> SceneProbe::RequireBoard(const char* command) {
    auto game = Board();
    if (!game) throw ScriptError(std::string(command) + ": there is no board yet (start or continue a game first)");
    return game;
}

// Lays the canvases out first, since the rectangles and the raycast below depend on it; a panel
// opened since the last layout would otherwise be measured in its old place. Covered buttons stay
// in the list with their flag set, so a caller can say why a tap is refused.
std::vector<SceneProbe::VisibleButton> SceneProbe::VisibleButtons() const {
    auto& canvases = scene_.Service<engine::CanvasRenderer>();
    canvases.Layout();
    std::vector<engine::Ref<engine::Button>> buttons;
    scene_.Root()->GetComponentsInChildren(buttons);
    std::vector<VisibleButton> visible;
    for (const auto& b : buttons) {
        if (!b->IsInteractable()) continue;
        auto rect = b->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const engine::Rect r = rect->ScreenRect();
        // A button without area has no point a touch could reach.
        if (r.w <= 0 || r.h <= 0) continue;
        // Just this one point is tested for cover, as it is where a tap will land. A rectangle at
        // (100, 40) of 60 by 20 gives (130, 50); a panel over the button's edge alone does not
        // make it covered.
        const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // A panel's backdrop over it would take the touch instead.
        const bool covered = engine::UiEventSystem::ButtonOf(canvases.Raycast(centre)) != b;
        visible.push_back({b, centre, covered});
    }
    return visible;
}

engine::Vec2 SceneProbe::SlotScreenPoint(int x, int y) const {
    const auto game = RequireBoard("tap-slot");
    const auto slot = game->GetSlotByCoord({x, y});
    if (!slot)
        throw ScriptError("tap-slot: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                          std::to_string(game->xCount) + " x " + std::to_string(game->yCount) + " board");
    const auto cam = engine::Camera::Main();
    if (!cam || !game->bubbleRoot) throw ScriptError("tap-slot: the scene has no main camera or board root");
    const engine::Vec2 local = slot->Position();
    const engine::Vec2 px = cam->WorldToScreen(game->bubbleRoot->TransformPoint({local.x, local.y, 0}));
    if (px.x < 0 || px.y < 0 || px.x >= static_cast<float>(engine::Screen::Width()) ||
        px.y >= static_cast<float>(engine::Screen::Height()))
        throw ScriptError("tap-slot: slot (" + std::to_string(x) + ", " + std::to_string(y) + ") is off the screen");
    return px;
}

// With group sizes 3, 5, 2, 5, the largest is the second group and the smallest the third. A game
// without a hint component counts as having no groups.
std::optional<gemfall::SlotCoord> SceneProbe::GroupSlot(const char* command, bool smallest) const {
    const auto game = RequireBoard(command);
    const auto hint = game->GetComponent<GameHint>();
    const auto groups = hint ? hint->getValidGroups() : std::vector<GameHint::Group>{};
    if (groups.empty()) return std::nullopt;
    // The first of equal ones, as the hint chooses.
    const auto bySize = [](const auto& a, const auto& b) { return a.size() < b.size(); };
    const auto pick = smallest ? std::min_element(groups.begin(), groups.end(), bySize)
                               : std::max_element(groups.begin(), groups.end(), bySize);
    // Relies on each group holding at least one slot.
    return pick->front()->Coord();
}

// The slot is asked first, then the button. An empty result means "not yet" as much as "no", which
// is why FollowGuide keeps running frames until it gets a point.
std::optional<engine::Vec2> SceneProbe::GuideHandPoint() const {
    const auto guide = GameGuide::Instance();
    if (!guide || !guide->IsRunning() || !guide->IsWaitingInput()) return std::nullopt;
    const GameGuide::HandTarget& target = guide->CurrentHandTarget();
    if (target.slot) return SlotScreenPoint(target.slot->x, target.slot->y);
    if (target.handler.empty()) return SlotScreenPoint(0, 0);
    // A button still under another panel gives no point, as a tap there would go to the panel.
    for (const auto& b : VisibleButtons())
        if (!b.covered && b.button->HasHandler(target.handler)) return b.centre;
    return std::nullopt;
}

// No board counts as not idle, so a caller that waits for rest does not take a missing board for a
// settled one.
bool SceneProbe::BoardIsIdle() {
    const auto game = Board();
    return game && game->AllPiecesAtRest();
}

engine::Json SceneProbe::DumpState() const {
    engine::Json j;
    j["language"] = Language::Instance().GetCurrentLanguage();
    j["panels"] = engine::Json::array();
    if (const auto ui = UIRoot::Instance())
        for (const PanelName p : ui->OpenPanels()) j["panels"].push_back(std::string(ToString(p)));
    // The notices on screen, by the picture each shows, and "REWARD" for each list of rewards received.
    j["tips"] = engine::Json::array();
    if (const auto tips = TipsRoot::Instance(); tips && tips->canvasNode)
        for (const auto& child : tips->canvasNode->Children()) {
            if (!child) continue;
            if (child->GetComponent<TipsReward>()) j["tips"].push_back("REWARD");
            if (const auto notice = child->GetComponent<TipsAdv>())
                for (size_t i = 0; i < notice->tipsSprArr.size(); ++i)
                    if (notice->tipsSprArr[i] && notice->tipsSprArr[i]->ActiveSelf())
                        j["tips"].push_back(std::string(ToString(static_cast<Tips>(i))));
        }
    j["frame"] = scene_.Frame();
    j["gameTime"] = engine::Time::GameTime();
    j["screen"] = {engine::Screen::Width(), engine::Screen::Height()};
    std::vector<engine::Ref<MainCam>> cams;
    scene_.Root()->GetComponentsInChildren(cams);
    if (!cams.empty()) {
        j["camera"] = {{"mode", cams[0]->Mode() == MainCam::MODE_FIXED_WIDTH ? "FIXED_WIDTH" : "FIXED_HEIGHT"},
                       {"camWidth", cams[0]->CamWidth()},
                       {"camHeight", cams[0]->CamHeight()}};
    }
    std::vector<engine::Ref<engine::CanvasScaler>> scalers;
    scene_.Root()->GetComponentsInChildren(scalers);
    if (!scalers.empty()) j["canvasMatch"] = scalers[0]->MatchWidthOrHeight();
    const UserData& record = UserData::Instance();
    j["player"] = {{"state", std::string(ToString(record.State()))},
                   {"stars", record.StarNum()},
                   {"reviveCount", record.ReviveCount()},
                   {"highestScore", record.HighestScore()},
                   {"brush", record.BrushNum()},
                   {"hammer", record.HammerNum()},
                   {"refresh", record.RefreshNum()},
                   {"guideStep", record.GuideStep()},
                   {"music", record.Music()},
                   {"soundEffects", record.SoundEffects()}};
    // The button in the keyboard's focus ring, by its first handler.
    j["focus"] = nullptr;
    if (const auto keys = scene_.Root()->GetComponentInChildren<KeyCommands>())
        if (const auto button = keys->Focus().Focused(); button && !button->HandlerLabels().empty())
            j["focus"] = button->HandlerLabels().front();
    j["buttons"] = engine::Json::array();
    for (const auto& b : VisibleButtons())
        if (!b.covered)
            for (const auto& name : b.button->HandlerLabels()) j["buttons"].push_back(name);
    if (const auto game = Board()) {
        engine::Json g;
        if (const auto score = game->GetComponent<GameScore>()) {
            g["level"] = score->GameLevel();
            g["score"] = score->Score();
            g["target"] = score->TargetScore();
        }
        // What the HUD's counter shows the player, which drives the win banner.
        if (const auto hud = UIPanelInGame::Instance())
            if (const auto counter = hud->ScoreCounter()) g["shownScore"] = counter->NumCur();
        if (const auto input = game->GetComponent<GameInput>()) {
            g["inputMode"] = std::string(ToString(input->Mode()));
            // Taps on the board are ignored while a banner or a turn holds it.
            g["locked"] = input->CtrlIsLock();
        }
        // The item waiting for its target, if any: "brush", "hammer" or null.
        if (const auto items = game->GetComponent<GameItem>())
            g["itemWaiting"] = items->IsUsingItemBrush()    ? engine::Json("brush")
                               : items->IsUsingItemHammer() ? engine::Json("hammer")
                                                            : engine::Json();
        g["state"] = std::string(ToString(UserData::Instance().State()));
        // The tutorial, while it runs: its prompt, whether a step waits, and where the hand points.
        if (const auto guide = game->GetComponent<GameGuide>(); guide && guide->IsRunning()) {
            const GameGuide::HandTarget& target = guide->CurrentHandTarget();
            engine::Json hand;
            if (target.slot)
                hand = {{"slot", {target.slot->x, target.slot->y}}};
            else if (!target.handler.empty())
                hand = {{"button", target.handler}};
            else if (target.anywhere)
                hand = "anywhere";
            g["guide"] = {{"prompt", std::string(ToString(guide->CurrentPrompt()))},
                          {"waiting", guide->IsWaitingInput()},
                          {"hand", hand}};
        } else {
            g["guide"] = nullptr;
        }
        g["columns"] = game->xCount;
        // The slots the pointer preview lights now, as [x, y].
        g["preview"] = engine::Json::array();
        if (const auto preview = game->GetComponent<PointerPreview>())
            for (const auto& slot : preview->Shown()) g["preview"].push_back(engine::Json::array({slot->Coord().x, slot->Coord().y}));
        // The keyboard's cursor, as [x, y] while it shows.
        g["cursor"] = nullptr;
        if (const auto cursor = scene_.Root()->GetComponentInChildren<BoardCursor>(); cursor && cursor->Shown())
            g["cursor"] = engine::Json::array({cursor->At().x, cursor->At().y});
        g["rows"] = engine::Json::array();
        for (int y = 0; y < game->yCount; ++y) {
            engine::Json row = engine::Json::array();
            for (int x = 0; x < game->xCount; ++x) {
                const auto slot = game->GetSlotByCoord({x, y});
                const auto& piece = slot ? slot->GetPiece() : nullptr;
                row.push_back(piece ? ToInt(piece->GetBubbleType()) : -1);
            }
            g["rows"].push_back(std::move(row));
        }
        j["game"] = std::move(g);
    }
    return j;
}

}  // namespace gemfall::app
