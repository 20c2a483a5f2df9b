#pragma once
// The one persistent record of the player: the game in progress, stars and
// items, sound settings, sign-in, tutorial progress and revive state. Lives in
// memory for the whole run; JsonUtil writes it to the key-value store under
// "userData" whenever something worth keeping changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/BubbleInfo.h"
#include "common/Types.h"
#include "services/GameRecordSource.h"

namespace gemfall {

class UserData {
public:
    // The current record; a new one (the values below) is made on first access.
    static UserData& Instance();
    // Replaces the current record (loading); none makes the next access create a new one.
    static void SetInstance(std::unique_ptr<UserData> record);

    // Compact JSON in the saved member order; enumerations as integers.
    std::string ToJson() const;
    // Every member present overwrites the new-record value; unknown members are ignored. Throws
    // engine::JsonError (with the reason) when `text` is not a JSON object or a member has the wrong type.
    // Each of the following is corrected with a warning and the rest kept: a number outside its range (no
    // negative count; levels, scores and revives within RecordLimits; startScore at most score; signInCount
    // 0..6) becomes its nearest bound, a lastSignInTime outside the calendar the new record's 0, a malformed
    // slotsInfo entry is skipped and a state outside UserState read as NONE.
    static std::unique_ptr<UserData> FromJson(std::string_view text);

    // --- plain fields ---
    std::int32_t HighestScore() const noexcept { return highestScore; }
    void SetHighestScore(std::int32_t v) noexcept { highestScore = v; }
    std::int32_t Score() const noexcept { return score; }
    void SetScore(std::int32_t v) noexcept { score = v; }
    std::int32_t GameLevel() const noexcept { return gameLevel; }
    void SetGameLevel(std::int32_t v) noexcept { gameLevel = v; }
    const std::vector<BubbleInfo>& SlotsInfo() const noexcept { return slotsInfo; }
    void SetSlotsInfoList(std::vector<BubbleInfo> v) { slotsInfo = std::move(v); }
    std::int32_t StartScore() const noexcept { return startScore; }
    void SetStartScore(std::int32_t v) noexcept { startScore = v; }
    std::int32_t ReviveCount() const noexcept { return reviveCount; }
    void SetReviveCount(std::int32_t v) noexcept { reviveCount = v; }
    bool IsReviveMode() const noexcept { return isReviveMode; }
    void SetIsReviveMode(bool v) noexcept { isReviveMode = v; }
    UserState State() const noexcept { return state; }
    void SetState(UserState v) noexcept { state = v; }
    bool SoundEffects() const noexcept { return soundEffects; }
    bool Music() const noexcept { return music; }
    std::int32_t SignInCount() const noexcept { return signInCount; }
    void SetSignInCount(std::int32_t v) noexcept { signInCount = v; }
    std::int64_t LastSignInTime() const noexcept { return lastSignInTime; }
    void SetLastSignInTime(std::int64_t v) noexcept { lastSignInTime = v; }
    std::int32_t StarNum() const noexcept { return starNum; }
    void SetStarNum(std::int32_t v) noexcept { starNum = v; }
    std::int32_t BrushNum() const noexcept { return brushNum; }
    void SetBrushNum(std::int32_t v) noexcept { brushNum = v; }
    std::int32_t HammerNum() const noexcept { return hammerNum; }
    void SetHammerNum(std::int32_t v) noexcept { hammerNum = v; }
    std::int32_t RefreshNum() const noexcept { return refreshNum; }
    void SetRefreshNum(std::int32_t v) noexcept { refreshNum = v; }
    std::int32_t GuideStep() const noexcept { return guideStep; }
    void SetGuideStep(std::int32_t v) noexcept { guideStep = v; }

    // --- setters with effects: store, switch the player (when there is one), save ---
    // Every save writes UserData::Instance() through JsonUtil::Save(DATA::USER).
    void SetSoundEffects(bool on);
    void SetMusic(bool on);

    // --- operations ---
    // The state, then one save: the one way a change of the game's state is stored.
    void SaveState(UserState newState);
    // Add (may be negative) and emit "eventRefreshItemNum" {type, num}; no save.
    void AddBrush(std::int32_t num);
    void AddHammer(std::int32_t num);
    void AddRefresh(std::int32_t num);
    // Add (may be negative), emit "eventRefreshStarNum", save.
    void AddStarNum(std::int32_t rewardNum);
    // One item for Define::ITEM_COST stars; false (nothing changed) without enough stars or for a non-item.
    bool BuyItem(ITEM_TYPE type);
    void AddReviveCount();
    void FinishGuide();
    // The played game's score, level and board into the record; nothing without a game in play.
    void SaveGameData();
    // The board's cells in slot order; empty during the tutorial, when no valid group is left or no game is
    // played.
    void SetSlotsInfo();
    // The UTC+8 date of now is later than that of lastSignInTime, comparing year, month and day each on its own.
    bool CheckCanSignInToday() const;
    // When a sign-in is possible: signInCount + 1 modulo 7, lastSignInTime = now (UTC file time),
    // AddStarNum(rewardNum), then one more save. Otherwise nothing.
    void AddSignInCount(std::int32_t rewardNum);

private:
    struct Field;
    // The saved members in their saved order, each written once: ToJson and FromJson both walk it.
    static const std::vector<Field>& Fields();
    void SetSlotsInfo(const GameRecordSource::Snapshot& game);

    std::int32_t highestScore = 0;
    std::int32_t score = 0;
    std::int32_t gameLevel = 0;
    std::vector<BubbleInfo> slotsInfo;
    std::int32_t startScore = 0;
    std::int32_t reviveCount = 0;
    bool isReviveMode = false;
    UserState state = UserState::NONE;
    bool soundEffects = true;
    bool music = true;
    std::int32_t signInCount = 0;
    std::int64_t lastSignInTime = 0;
    std::int32_t starNum = 0;
    std::int32_t brushNum = 1;
    std::int32_t hammerNum = 1;
    std::int32_t refreshNum = 1;
    std::int32_t guideStep = 0;
};

}  // namespace gemfall
