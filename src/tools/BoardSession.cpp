#include "tools/BoardSession.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "board/BubbleSlot.h"
#include "board/Game.h"
#include "board/GameHint.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "board/InGameHud.h"
#include "piece/Bubble.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Clock.h"
#include "platform/util/Json.h"
#include "services/UserData.h"

namespace gemfall::tools {

// Stands where the HUD would: takes the settled board when the level-end box
// would open, and transfers the reward at once as the HUD's count-up would.
class BoardSession::Hud final : public InGameHud {
public:
    explicit Hud(BoardSession& s) : session(s) { Register(); }
    ~Hud() { Unregister(); }

    std::optional<Cells> levelEndBoard;
    std::optional<int> levelEndTotal;

    void AddScore(int, engine::Vec3) override {}
    void AddInfo(const ScoreGroup&) override {}
    void ShowComboAni(const std::vector<BubbleSlotPtr>&) override {}
    engine::Task<> WinAni() override { return engine::CompletedTask(); }
    engine::Task<> ResidueLayBlinkAni() override { return engine::CompletedTask(); }
    engine::Task<> ReduceRewardScore() override { return engine::CompletedTask(); }
    engine::Task<> AddRewardScore() override {
        auto& tally = session.Score();
        tally.SetScore(tally.Score() + tally.RewardScore());
        return engine::CompletedTask();
    }
    void LockPauseBtn(bool) override {}
    void ShowRewardScore() override {
        levelEndBoard = session.Snapshot();
        levelEndTotal = session.Score().Score();
    }
    void HidePassInfo() override {}
    engine::Task<> NewGameAni() override { return engine::CompletedTask(); }
    void ResetScore() override {}
    void ShowVideoBtn() override {}
    engine::Task<> GameExitAni() override { return engine::CompletedTask(); }

private:
    BoardSession& session;
};

namespace {

// The process id keeps parallel processes apart and the counter keeps sessions within one process
// apart.
std::filesystem::path MakeScratchDir() {
    static std::atomic<int> count{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("gemfall-session-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

BoardSession::BoardSession(const Settings& s) : settings(s), scratch(MakeScratchDir()) {
    // The scratch store becomes the default before the record is dropped, so the record created
    // next belongs to this session and its saves go to the scratch directory.
    engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(scratch / "prefs.json"));
    UserData::SetInstance(nullptr);
    scene = std::make_unique<engine::Scene>(std::make_unique<engine::ManualClock>(settings.frameSeconds));
    engine::Node::Create("Camera", scene->Root())->AddComponent<engine::Camera>()->isMain = true;
    gameNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene->Root());
    game = gameNode->GetComponent<Game>();
    input = gameNode->GetComponent<GameInput>();
    score = gameNode->GetComponent<GameScore>();
    hint = gameNode->GetComponent<GameHint>();
    // The board's size and threshold are written before Step runs the first frame, and the HUD is
    // registered by then too.
    game->xCount = settings.xCount;
    game->yCount = settings.yCount;
    game->ctrlConnectCount = settings.threshold;
    hud = std::make_unique<Hud>(*this);
    Step();
    // The rules end a level here; what the game flow does next (panels, the next board) is not a tool's business.
    input->SetLevelEndHandler({});
}

BoardSession::~BoardSession() {
    // The HUD goes first because it refers to this session, then the scene, and only then the
    // record and store the game works with. The directory is removed last, with an error code so
    // that a failure doesn't throw from the destructor.
    hud.reset();
    scene.reset();
    UserData::SetInstance(nullptr);
    engine::KeyValueStore::SetDefault(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void BoardSession::Step() {
    scene->RunFrame();
    ++frames;
}

GameScore& BoardSession::Score() const { return *score; }

void BoardSession::SetLevel(int level) { score->SetGameLevel(level); }

void BoardSession::ShowPieces() const {
    // The enter sweep would show them; a tool has no use for it.
    for (const auto& slot : game->Slots())
        if (const auto node = slot->GetBubble()) node->SetActive(true);
}

void BoardSession::Lay(const Cells& cells) {
    game->RemoveAllBubbles();
    engine::Json map = engine::Json::array();
    for (const auto& row : cells) map.push_back(row);
    game->GuideGenBubbles(map);
    ShowPieces();
}

void BoardSession::Deal(int level) {
    game->RemoveAllBubbles();
    score->SetGameLevel(level);
    game->GenBubbles();
    ShowPieces();
}

BoardSession::Cells BoardSession::Snapshot() const {
    // Rows come first: a piece at x 2, y 5 lands in cells[5][2]. Cells without a piece stay -1.
    Cells cells(static_cast<size_t>(settings.yCount), std::vector<int>(static_cast<size_t>(settings.xCount), -1));
    for (const auto& slot : game->Slots()) {
        const auto& piece = slot->GetPiece();
        if (piece) cells[static_cast<size_t>(slot->Coord().y)][static_cast<size_t>(slot->Coord().x)] =
            static_cast<int>(piece->GetBubbleType());
    }
    return cells;
}

// Copies coordinates in the hint's order, so the caller holds no slots; no valid group gives an
// empty list.
std::vector<std::vector<SlotCoord>> BoardSession::ValidGroups() const {
    std::vector<std::vector<SlotCoord>> out;
    for (const auto& group : hint->getValidGroups()) {
        auto& coords = out.emplace_back();
        for (const auto& slot : group) coords.push_back(slot->Coord());
    }
    return out;
}

BoardSession::TapResult BoardSession::Tap(SlotCoord at, int frameLimit) {
    TapResult result;
    const auto slot = game->GetSlotByCoord(at);
    // The turn scans exactly so on a settled board; scanning here changes nothing.
    bool eliminates = false;
    // The group is read before the tap, while its pieces are still in place. With a threshold of
    // 3, a group of 2 is still reported in result.group but doesn't count as eliminating.
    if (slot && slot->GetPiece()) {
        if (const auto group = game->ScanGroupForSlot(slot, &GameInput::TapSelector)) {
            for (const auto& member : *group) result.group.push_back(member->Coord());
            eliminates = static_cast<int>(group->size()) >= game->ctrlConnectCount;
        }
    }
    // Clears what an earlier tap left, since a stored board is what marks this tap as ending the
    // level.
    hud->levelEndBoard.reset();
    hud->levelEndTotal.reset();
    const int before = score->Score();
    auto turn = input->TapSlot(slot);
    // Measured before any frame is stepped, so it holds just what TapSlot added by the time it
    // returned; points added during later frames aren't in it.
    result.score = score->Score() - before;
    // A turn still running after frameLimit frames is left unfinished, and the result describes
    // the board as it then stands.
    for (int i = 0; i < frameLimit && !turn.IsDone(); ++i) Step();
    // Read only for an eliminating tap; otherwise result.merge keeps its initial value rather than
    // taking over an earlier turn's result.
    if (eliminates) result.merge = input->LastMergeResult();
    if (hud->levelEndBoard) {
        result.gameOver = true;
        result.board = *hud->levelEndBoard;
        result.total = *hud->levelEndTotal;
        result.reward = gameNode->GetComponent<GameEliminate>()->LastReward();
    } else {
        result.board = Snapshot();
        result.total = score->Score();
    }
    return result;
}

}  // namespace gemfall::tools
