#include "services/UserData.h"

#include <any>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// One saved member: its key, how it is written and how it is read (with its range). The table's order is the
// saved member order, and a member read later may depend on one read before (startScore on score).
struct UserData::Field {
    std::string_view key;
    std::function<engine::OrderedJson(const UserData&)> write;
    std::function<void(UserData&, const engine::Json& doc)> read;
};

const std::vector<UserData::Field>& UserData::Fields() {
    // Every range's bounds fit an int32, so the narrowing keeps the value.
    const auto integer = [](std::string_view key, std::int32_t UserData::*member, IntRange range) {
        return Field{key, [member](const UserData& r) { return engine::OrderedJson(r.*member); },
                     [key, member, range](UserData& r, const engine::Json& doc) {
                         r.*member = static_cast<std::int32_t>(ReadClamped(doc, key, kSource, range, r.*member));
                     }};
    };
    const auto boolean = [](std::string_view key, bool UserData::*member) {
        return Field{key, [member](const UserData& r) { return engine::OrderedJson(r.*member); },
                     [key, member](UserData& r, const engine::Json& doc) {
                         r.*member = engine::GetBool(doc, key, kSource, r.*member);
                     }};
    };
    static const std::vector<Field> fields = {
        integer("highestScore", &UserData::highestScore, kScores),
        integer("score", &UserData::score, kScores),
        integer("gameLevel", &UserData::gameLevel, kLevels),
        Field{"slotsInfo",
              [](const UserData& r) {
                  engine::OrderedJson cells = engine::OrderedJson::array();
                  for (const BubbleInfo& info : r.slotsInfo) {
                      engine::OrderedJson cell;
                      cell["type"] = ToInt(info.type);
                      cell["slotCoord"]["x"] = info.slotCoord.x;
                      cell["slotCoord"]["y"] = info.slotCoord.y;
                      cells.push_back(std::move(cell));
                  }
                  return cells;
              },
              [](UserData& r, const engine::Json& doc) {
                  if (const auto cells = doc.find("slotsInfo"); cells != doc.end()) r.slotsInfo = ReadCells(*cells);
              }},
        // A level starts from its start score and only gains: a revive goes back to it.
        Field{"startScore", [](const UserData& r) { return engine::OrderedJson(r.startScore); },
              [](UserData& r, const engine::Json& doc) {
                  r.startScore = static_cast<std::int32_t>(ReadClamped(doc, "startScore", kSource, {0, r.score},
                                                                       r.startScore));
              }},
        integer("reviveCount", &UserData::reviveCount, kRevives),
        boolean("isReviveMode", &UserData::isReviveMode),
        Field{"state", [](const UserData& r) { return engine::OrderedJson(ToInt(r.state)); },
              [](UserData& r, const engine::Json& doc) {
                  const int value = engine::GetInt(doc, "state", kSource, ToInt(r.state));
                  if (value >= ToInt(UserState::NONE) && value <= ToInt(UserState::GUIDE))
                      r.state = static_cast<UserState>(value);
                  else
                      // Only what the continue button resumes is lost; the stars and items are worth keeping.
                      engine::log::Warning(std::string(kSource) + ": \"state\" = " + std::to_string(value) +
                                           " is no saved state; read as NONE");
              }},
        boolean("soundEffects", &UserData::soundEffects),
        boolean("music", &UserData::music),
        integer("signInCount", &UserData::signInCount, kSignInDay),
        // A moment out of the calendar is no sign-in: the new record's "never" lets today's sign-in happen.
        Field{"lastSignInTime", [](const UserData& r) { return engine::OrderedJson(r.lastSignInTime); },
              [](UserData& r, const engine::Json& doc) {
                  r.lastSignInTime = ReadIfInRange(doc, "lastSignInTime", kSource, kFileTimes, "0 (never signed in)")
                                         .value_or(r.lastSignInTime);
              }},
        integer("starNum", &UserData::starNum, kCounts),
        integer("brushNum", &UserData::brushNum, kCounts),
        integer("hammerNum", &UserData::hammerNum, kCounts),
        integer("refreshNum", &UserData::refreshNum, kCounts),
        integer("guideStep", &UserData::guideStep, kGuideSteps),
    };
    return fields;
}

std::string UserData::ToJson() const {
    engine::OrderedJson doc = engine::OrderedJson::object();
    for (const Field& field : Fields()) doc[std::string(field.key)] = field.write(*this);
    return doc.dump();
}

std::unique_ptr<UserData> UserData::FromJson(std::string_view text) {
    const engine::Json doc = engine::ParseJson(text, kSource);
    if (!doc.is_object())
        throw engine::JsonError(std::string(kSource) + ": expected a JSON object, got " + doc.type_name());
    auto r = std::make_unique<UserData>();
    for (const Field& field : Fields()) field.read(*r, doc);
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
