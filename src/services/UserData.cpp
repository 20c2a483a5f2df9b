#include "services/UserData.h"

#include <any>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "common/RecordLimits.h"
#include "common/Saturating.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"
#include "services/Events.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"
#include "services/RangedRead.h"
#include "services/SoundManager.h"

namespace gemfall {

namespace {

constexpr std::string_view kSource = "userData";
constexpr int kSignInDays = RecordLimits::kSignInDays;
constexpr std::int32_t kMostInt = std::numeric_limits<std::int32_t>::max();

// What each saved number may hold. Stars and items have no bound of their own: the record's operations saturate.
constexpr IntRange kScores{0, RecordLimits::kMaxScore};
constexpr IntRange kLevels{0, RecordLimits::kMaxGameLevel};
constexpr IntRange kCounts{0, kMostInt};
constexpr IntRange kRevives{0, RecordLimits::kMaxReviveCount};
constexpr IntRange kSignInDay{0, kSignInDays - 1};
constexpr IntRange kGuideSteps{0, RecordLimits::kMaxGameLevel};
constexpr IntRange kFileTimes{RecordLimits::kFirstFileTime, RecordLimits::kLastFileTime};

std::unique_ptr<UserData>& CurrentRecord() {
    static std::unique_ptr<UserData> record;
    return record;
}

void EmitItemNum(ITEM_TYPE type, std::int32_t num) {
    EventArgs args{{"type", std::any(type)}, {"num", std::any(num)}};
    Events::Emit(Events::EVENT_REFRESH_ITEM_NUM, &args);
}

void SaveRecord() {
    JsonUtil::Instance().Save(DATA::USER);
}

// One saved cell; none (with a warning) when the entry is malformed. A coordinate outside the grid is kept: the
// board skips those when it lays the saved cells.
std::optional<BubbleInfo> ReadCell(const engine::Json& entry, std::size_t index) {
    const std::string where = std::string(kSource) + ": slotsInfo[" + std::to_string(index) + "]";
    try {
        const int type = engine::GetInt(entry, "type", where);
        if (type < ToInt(BubbleType::NONE) || type >= ToInt(BubbleType::SIZE))
            throw engine::JsonError(where + ": \"type\" = " + std::to_string(type) +
                                    " is neither a colour (0 to 4) nor -1");
        const engine::Json& coord = engine::GetObject(entry, "slotCoord", where);
        const std::string coordWhere = where + ".slotCoord";
        return BubbleInfo{static_cast<BubbleType>(type),
                          {engine::GetInt(coord, "x", coordWhere), engine::GetInt(coord, "y", coordWhere)}};
    } catch (const engine::JsonError& e) {
        engine::log::Warning(std::string(e.what()) + "; the saved cell is skipped");
        return std::nullopt;
    }
}

std::vector<BubbleInfo> ReadCells(const engine::Json& cells) {
    if (!cells.is_array())
        throw engine::JsonError(std::string(kSource) + ": \"slotsInfo\" must be an array, got " + cells.type_name());
    std::vector<BubbleInfo> out;
    out.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (auto cell = ReadCell(cells[i], i)) out.push_back(*cell);
    return out;
}

// The calendar date in UTC+8, where the sign-in day changes (16:00 UTC).
engine::CalendarDate SignInDate(std::int64_t utcFileTime) {
    constexpr std::int64_t shift = 8 * engine::kFileTimeTicksPerHour;
    constexpr std::int64_t last = std::numeric_limits<std::int64_t>::max();
    return engine::CalendarFromFileTime(utcFileTime > last - shift ? last : utcFileTime + shift);
}

}  // namespace

UserData& UserData::Instance() {
    auto& record = CurrentRecord();
    if (!record) record = std::make_unique<UserData>();
    return *record;
}

void UserData::SetInstance(std::unique_ptr<UserData> record) {
    CurrentRecord() = std::move(record);
}

std::string UserData::ToJson() const {
    engine::OrderedJson cells = engine::OrderedJson::array();
    for (const BubbleInfo& info : slotsInfo) {
        engine::OrderedJson cell;
        cell["type"] = ToInt(info.type);
        cell["slotCoord"]["x"] = info.slotCoord.x;
        cell["slotCoord"]["y"] = info.slotCoord.y;
        cells.push_back(std::move(cell));
    }
    engine::OrderedJson doc;
    doc["highestScore"] = highestScore;
    doc["score"] = score;
    doc["gameLevel"] = gameLevel;
    doc["slotsInfo"] = std::move(cells);
    doc["startScore"] = startScore;
    doc["reviveCount"] = reviveCount;
    doc["isReviveMode"] = isReviveMode;
    doc["state"] = ToInt(state);
    doc["soundEffects"] = soundEffects;
    doc["music"] = music;
    doc["signInCount"] = signInCount;
    doc["lastSignInTime"] = lastSignInTime;
    doc["starNum"] = starNum;
    doc["brushNum"] = brushNum;
    doc["hammerNum"] = hammerNum;
    doc["refreshNum"] = refreshNum;
    doc["guideStep"] = guideStep;
    return doc.dump();
}

std::unique_ptr<UserData> UserData::FromJson(std::string_view text) {
    const engine::Json doc = engine::ParseJson(text, kSource);
    if (!doc.is_object())
        throw engine::JsonError(std::string(kSource) + ": expected a JSON object, got " + doc.type_name());
    auto r = std::make_unique<UserData>();
    // Every range's bounds fit an int32, so the narrowing below keeps the value.
    const auto readInt = [&](std::string_view key, std::int32_t& field, IntRange range) {
        field = static_cast<std::int32_t>(ReadClamped(doc, key, kSource, range, field));
    };
    const auto readBool = [&](std::string_view key, bool& field) { field = engine::GetBool(doc, key, kSource, field); };

    readInt("highestScore", r->highestScore, kScores);
    readInt("score", r->score, kScores);
    readInt("gameLevel", r->gameLevel, kLevels);
    if (const auto cells = doc.find("slotsInfo"); cells != doc.end()) r->slotsInfo = ReadCells(*cells);
    // A level starts from its start score and only gains: a revive goes back to it.
    readInt("startScore", r->startScore, {0, r->score});
    readInt("reviveCount", r->reviveCount, kRevives);
    readBool("isReviveMode", r->isReviveMode);
    const int stateValue = engine::GetInt(doc, "state", kSource, ToInt(r->state));
    if (stateValue >= ToInt(UserState::NONE) && stateValue <= ToInt(UserState::GUIDE))
        r->state = static_cast<UserState>(stateValue);
    else
        // Only what the continue button resumes is lost; the stars and items are worth keeping.
        engine::log::Warning(std::string(kSource) + ": \"state\" = " + std::to_string(stateValue) +
                             " is no saved state; read as NONE");
    readBool("soundEffects", r->soundEffects);
    readBool("music", r->music);
    readInt("signInCount", r->signInCount, kSignInDay);
    // A moment out of the calendar is no sign-in: the new record's "never" lets today's sign-in happen.
    r->lastSignInTime =
        ReadIfInRange(doc, "lastSignInTime", kSource, kFileTimes, "0 (never signed in)").value_or(r->lastSignInTime);
    readInt("starNum", r->starNum, kCounts);
    readInt("brushNum", r->brushNum, kCounts);
    readInt("hammerNum", r->hammerNum, kCounts);
    readInt("refreshNum", r->refreshNum, kCounts);
    readInt("guideStep", r->guideStep, kGuideSteps);
    return r;
}

void UserData::SetSoundEffects(bool on) {
    soundEffects = on;
    if (const auto sound = SoundManager::Instance()) sound->SoundEffectSwitch(on);
    SaveRecord();
}

void UserData::SetMusic(bool on) {
    music = on;
    if (const auto sound = SoundManager::Instance()) sound->MusicSwitch(on);
    SaveRecord();
}

// Counts have no upper bound of their own: the sums saturate, so a stored value at the edge cannot overflow.
void UserData::SaveState(UserState newState) {
    state = newState;
    SaveRecord();
}

void UserData::AddBrush(std::int32_t num) {
    brushNum = SaturatingAdd(brushNum, num);
    EmitItemNum(ITEM_TYPE::BRUSH, brushNum);
}

void UserData::AddHammer(std::int32_t num) {
    hammerNum = SaturatingAdd(hammerNum, num);
    EmitItemNum(ITEM_TYPE::HAMMER, hammerNum);
}

void UserData::AddRefresh(std::int32_t num) {
    refreshNum = SaturatingAdd(refreshNum, num);
    EmitItemNum(ITEM_TYPE::REFRESH, refreshNum);
}

void UserData::AddStarNum(std::int32_t rewardNum) {
    starNum = SaturatingAdd(starNum, rewardNum);
    EventArgs none;
    Events::Emit(Events::EVENT_REFRESH_STAR_NUM, &none);
    SaveRecord();
}

bool UserData::BuyItem(ITEM_TYPE type) {
    if (starNum < Define::ITEM_COST) return false;
    switch (type) {
        case ITEM_TYPE::REFRESH:
            AddRefresh(1);
            break;
        case ITEM_TYPE::HAMMER:
            AddHammer(1);
            break;
        case ITEM_TYPE::BRUSH:
            AddBrush(1);
            break;
        default:
            GameUtils::Log("[UserData.ButItem] 购买道具失败 type: " + std::to_string(ToInt(type)));
            return false;
    }
    AddStarNum(-Define::ITEM_COST);
    return true;
}

void UserData::AddReviveCount() {
    isReviveMode = true;
    reviveCount = SaturatingAdd(reviveCount, 1);
}

void UserData::FinishGuide() {
    guideStep = SaturatingAdd(guideStep, 1);
    SaveRecord();
}

void UserData::SaveGameData() {
    const auto* source = GameRecordSource::Current();
    // Outside play the board node holds an empty board and the score's
    // defaults: the stored game stays as it is (a settings switch in the menu).
    const auto game = source ? source->RecordSnapshot() : std::nullopt;
    if (!game) return;
    startScore = game->startScore;
    score = game->score;
    gameLevel = game->gameLevel;
    SetSlotsInfo(*game);
}

void UserData::SetSlotsInfo() {
    const auto* source = GameRecordSource::Current();
    const auto game = source ? source->RecordSnapshot() : std::nullopt;
    if (game)
        SetSlotsInfo(*game);
    else
        slotsInfo.clear();
}

void UserData::SetSlotsInfo(const GameRecordSource::Snapshot& game) {
    // Neither a tutorial board nor a board with no move left is worth continuing.
    if (state != UserState::GUIDE && game.hasMove)
        slotsInfo = game.cells;
    else
        slotsInfo.clear();
}

bool UserData::CheckCanSignInToday() const {
    const engine::CalendarDate today = SignInDate(engine::WallClock::NowUtcFileTime());
    const engine::CalendarDate last = SignInDate(lastSignInTime);
    // Each field on its own: a clock set back to a later day of an earlier month still allows a sign-in.
    return today.year > last.year || today.month > last.month || today.day > last.day;
}

void UserData::AddSignInCount(std::int32_t rewardNum) {
    if (!CheckCanSignInToday()) return;
    // Kept in 0..6 even from a damaged stored value: the sign-in panel indexes its ladder with it.
    signInCount = static_cast<std::int32_t>(((static_cast<std::int64_t>(signInCount) + 1) % kSignInDays + kSignInDays) %
                                            kSignInDays);
    lastSignInTime = engine::WallClock::NowUtcFileTime();
    AddStarNum(rewardNum);
    SaveRecord();
}

}  // namespace gemfall
