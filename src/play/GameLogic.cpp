#include "play/GameLogic.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "board/BoardBacking.h"
#include "board/Game.h"
#include "board/GameAni.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "board/InGameHud.h"
#include "native/Advert.h"
#include "native/NativeCtrl.h"
#include "platform/async/Error.h"
#include "platform/content/Registry.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"
#include "play/AwardCount.h"
#include "play/GameGuide.h"
#include "play/GameItem.h"
#include "play/PanelHost.h"
#include "scenery/Background.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall {

void GameLogic::Reflect(engine::TypeBuilder<GameLogic>& t) {
    t.Method("NewGame", &GameLogic::NewGame)
        .Method("ContinueGame", &GameLogic::ContinueGame)
        .Method("ExitGame", &GameLogic::ExitGame)
        .Method("ReviveGame", &GameLogic::ReviveGame)
        .Method("NextGame", &GameLogic::NextGame)
        .Method("GameOver", &GameLogic::GameOver)
        .Method("CheckAward", &GameLogic::CheckAward);
}
GEMFALL_REGISTER_COMPONENT(GameLogic)

namespace {

void OpenPanel(PanelName name) {
    if (auto* host = PanelHost::Current())
        host->Open(name, {});
    else
        engine::log::Warning("GameLogic: no panel host to open " + std::string(ToString(name)) + " in");
}

void ClosePanel(PanelName name) {
    if (auto* host = PanelHost::Current())
        host->Close(name);
    else
        engine::log::Warning("GameLogic: no panel host to close " + std::string(ToString(name)) + " in");
}

std::string RemoteConfig() {
    const auto native = NativeCtrl::Instance();
    return native ? native->GetGameConfig() : std::string();
}

}  // namespace

void GameLogic::SetItemsLocked(bool locked) const {
    if (const auto items = GetComponent<GameItem>()) items->SetIsLockItem(locked);
}

template <class T>
engine::Ref<T> GameLogic::Sibling() const {
    if (auto c = GetComponent<T>()) return c;
    throw engine::InvalidOperationError("GameLogic needs a " + engine::TypeOf<T>()->name + " beside it");
}

void GameLogic::Start() {
    const auto input = GetComponent<GameInput>();
    if (!input) {
        engine::log::Warning("GameLogic: no GameInput beside it; a level's end decides nothing");
        return;
    }
    // Weak: the input lives on the same node and must not keep the flow's component alive.
    const engine::WeakRef<GameLogic> weak(engine::SelfRef(this));
    input->SetLevelEndHandler([weak] {
        if (const auto self = weak.Lock()) self->GameOver();
    });
}

bool GameLogic::CheckGameOver() const {
    return Sibling<GameHint>()->CheckGameOver();
}

void GameLogic::NewGame(bool isStart) {
    // Detached: the level flow holds GameLogic (SelfRef) until it ends.
    engine::Detach(RunNewGame(isStart));
}

void GameLogic::ContinueGame() {
    levelAdvanced = false;
    // Detached: the level flow holds GameLogic (SelfRef) until it ends.
    engine::Detach(RunContinueGame());
}

void GameLogic::ExitGame() {
    levelAdvanced = false;
    // Detached: the level flow holds GameLogic (SelfRef) until it ends.
    engine::Detach(RunExitGame());
}

void GameLogic::NextGame() {
    Sibling<Game>()->RemoveAllBubbles();
    if (!std::exchange(levelAdvanced, false)) Sibling<GameScore>()->LevelUp();
    if (auto* hud = InGameHud::Current()) hud->ResetScore();
    NewGame(false);
}

void GameLogic::AdvanceLevel() {
    if (levelAdvanced) return;
    Sibling<GameScore>()->LevelUp();
    levelAdvanced = true;
    UserData::Instance().SaveState(UserState::IN_GAME);
}

void GameLogic::ReviveGame() {
    if (auto* hud = InGameHud::Current()) hud->LockPauseBtn(false);
    Sibling<GameScore>()->Revive();
    if (auto* hud = InGameHud::Current()) hud->ResetScore();
    Sibling<Game>()->RemoveAllBubbles();
    // Until the new board is laid the record continues the level on a new board; the revive is not lost to a
    // stop during the HUD's clip, nor is its price taken again.
    UserData::Instance().SaveState(UserState::IN_GAME);
    NewGame(false);
}

void GameLogic::GameOver() {
    ClosePanel(PanelName::PAUSE);
    Sibling<GameHint>()->HintStop();
    const auto score = Sibling<GameScore>();
    GameUtils::Log("[GameLogic.GameOver] score: " + std::to_string(score->Score()) +
                   ", TargetScore: " + std::to_string(score->TargetScore()));
    if (score->Score() >= score->TargetScore()) {
        CheckAward();
        return;
    }
    UserData& record = UserData::Instance();
    record.SetHighestScore(std::max(record.HighestScore(), score->Score()));
    record.SetState(UserState::REVIVE);
    if (const auto native = NativeCtrl::Instance())
        native->LeaderboardsSubmitScore(native->LeaderBoardId(), record.HighestScore(), {});
    else
        engine::log::Warning("GameLogic: no NativeCtrl; the highest score goes to no leaderboard");
    JsonUtil::Instance().Save(DATA::USER);
    OpenPanel(PanelName::FAIL);
}

void GameLogic::CheckAward() {
    // The record's level, as the last save took it from the score.
    const int level = UserData::Instance().GameLevel();
    const std::string config = RemoteConfig();
    GameUtils::Log("[GameLogic CheckAward] config:" + config);
    const int awardCount = AwardCountOf(config);
    if ((level - 1) / awardCount >= 1) {
        UserData::Instance().SaveState(UserState::AWARD);
        // The panel calls NextGame when the player collects.
        OpenPanel(PanelName::AWARD);
        return;
    }
    Sibling<Game>()->RemoveAllBubbles();
    Sibling<GameScore>()->LevelUp();
    if (auto* hud = InGameHud::Current()) hud->ResetScore();
    UserData::Instance().SaveState(UserState::IN_GAME);
    // Detached: the level flow holds GameLogic (SelfRef) until it ends.
    engine::Detach(RunNextLevelAfterAdvert());
}

engine::Task<> GameLogic::RunNextLevelAfterAdvert() {
    const auto self = engine::SelfRef(this);
    // Named, not a temporary of the co_await: g++ 12 mishandles temporaries of a wait whose frame is destroyed
    // (a literal inside the co_await itself compiles).
    engine::Task<int> advert = Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_MISSION_END));
    co_await std::move(advert);
    co_await RunNewGame(false);
}

engine::Task<> GameLogic::RunNewGame(bool isStart) {
    const auto self = engine::SelfRef(this);
    if (auto* hud = InGameHud::Current()) hud->LockPauseBtn(false);
    SetItemsLocked(true);
    // A level with a tutorial plays it first on its own board, and clears it.
    if (const auto guide = GetComponent<GameGuide>()) {
        engine::Task<> taught = guide->CheckGuide();
        co_await std::move(taught);
    }
    if (auto* hud = InGameHud::Current()) co_await hud->NewGameAni();
    Sibling<Game>()->GenBubbles();
    if (!isStart) UserData::Instance().SaveState(UserState::IN_GAME);
    co_await EnterBoard();
}

engine::Task<> GameLogic::RunContinueGame() {
    const auto self = engine::SelfRef(this);
    // Locked until the board has entered; they stay locked over the award and fail panels.
    SetItemsLocked(true);
    const UserData& record = UserData::Instance();
    const UserState state = record.State();
    // The score first: a random board is drawn for the saved level.
    Sibling<GameScore>()->ContinueGame();
    Sibling<Game>()->ContinueGenBubbles(record.SlotsInfo(), state);
    switch (state) {
        case UserState::AWARD:
            OpenPanel(PanelName::AWARD);
            co_return;
        case UserState::REVIVE:
            OpenPanel(PanelName::FAIL);
            co_return;
        case UserState::GUIDE:
            // A tutorial left unfinished is played again from its first step, then the level's board.
            if (const auto guide = GetComponent<GameGuide>()) {
                engine::Task<> taught = guide->CheckGuide();
                co_await std::move(taught);
            }
            co_await RunNewGame(false);
            co_return;
        case UserState::IN_GAME:
            // Saved between a passed level and the next level's tutorial (the level's board is not laid
            // yet): the tutorial first, as a new game of that level would have it.
            if (record.SlotsInfo().empty())
                if (const auto guide = GetComponent<GameGuide>(); guide && guide->IsDue()) {
                    co_await RunNewGame(false);
                    co_return;
                }
            break;
        case UserState::NONE:
            break;
    }
    co_await EnterBoard();
    // An edited or damaged save may hold a board with no move left: it ends as a last tap would.
    if (Sibling<GameHint>()->CheckGameOver()) {
        engine::Task<> ended = Sibling<GameInput>()->EndLevel();
        co_await std::move(ended);
    }
}

engine::Task<> GameLogic::EnterBoard() {
    const auto self = engine::SelfRef(this);
    Sibling<GameHint>()->HintStop();
    Sibling<GameInput>()->SetCtrlIsLock(true);
    const auto game = Sibling<Game>();
    engine::Task<int> entered = GameUtils::Taskify<int>(*Sibling<GameAni>(), &GameAni::EnterFadeIn, game->startAniDir);
    co_await std::move(entered);
    Sibling<GameInput>()->SetCtrlIsLock(false);
    Sibling<GameHint>()->HintStart();
    if (auto* hud = InGameHud::Current()) hud->ShowVideoBtn();
    SetItemsLocked(false);
}

engine::Task<> GameLogic::RunExitGame() {
    const auto self = engine::SelfRef(this);
    Sibling<GameInput>()->SetCtrlIsLock(true);
    Sibling<GameHint>()->HintStop();
    if (const auto items = GetComponent<GameItem>()) {
        items->CancelItemBrush();
        items->CancelItemHammer();
    }
    SetItemsLocked(true);
    // The backing goes with the pieces, not after them.
    if (const auto backing = GetNode()->GetComponentInChildren<BoardBacking>()) backing->FadeOut();

    auto* hud = InGameHud::Current();
    engine::Task<> hudExit = hud ? hud->GameExitAni() : engine::CompletedTask();
    engine::Task<> boardExit = Sibling<GameAni>()->ExitFadeOut(Dir::UP_RIGHT);
    engine::Task<> both = engine::WhenAll(std::move(hudExit), std::move(boardExit));
    co_await std::move(both);

    Sibling<Game>()->LeavePlay();
    ClosePanel(PanelName::IN_GAME);
    // The menu's picture comes back over the play one (nobody waits for it).
    if (const auto background = Background::Instance()) background->PlayBackgroundChangeToMain({});
    engine::Task<int> banner = Advert::Instance().ShowAdvert(std::string(Advert::ADVERT_EVENT_HIDE_BANNER));
    co_await std::move(banner);

    if (auto* host = PanelHost::Current()) {
        engine::Task<int> opened = GameUtils::Taskify<int>(*host, &PanelHost::Open, PanelName::MAIN);
        co_await std::move(opened);
    } else {
        engine::log::Warning("GameLogic: no panel host to open MAIN in");
    }

    if (UserData::Instance().CheckCanSignInToday())
        OpenPanel(PanelName::SIGN_IN);
    else if (const auto native = NativeCtrl::Instance())
        native->OpenRating(true);
}

}  // namespace gemfall
