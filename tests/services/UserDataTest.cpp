// The player record: its save text, reading older and malformed records, the
// item and star operations with their events and saves, the sound switches,
// the daily sign-in rule, and the snapshot of the running board.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../board/BoardTestSupport.h"
#include "RecordTestSupport.h"
#include "board/GameHint.h"
#include "board/GameScore.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall::test {
namespace {

// Compared byte for byte, so it fixes the member names, their order and the starting values: one
// of each item, both sound switches on, and zero, false or empty for the rest.
constexpr std::string_view kNewRecord =
    R"({"highestScore":0,"score":0,"gameLevel":0,"slotsInfo":[],"startScore":0,"reviveCount":0,)"
    R"("isReviveMode":false,"state":0,"soundEffects":true,"music":true,"signInCount":0,"lastSignInTime":0,)"
    R"("starNum":0,"brushNum":1,"hammerNum":1,"refreshNum":1,"guideStep":0})";

// The new record's text with some members replaced, in the saved order.
std::string NewRecordWith(const engine::OrderedJson& members) {
    // The ordered document keeps the saved order whatever order the caller lists the members in,
    // so the result can be compared as text.
    engine::OrderedJson doc = engine::ParseOrderedJson(kNewRecord, "new record");
    // Using at means a name must already be in the new record; a misspelled one is not quietly
    // added.
    for (const auto& [key, value] : members.items()) doc.at(key) = value;
    return doc.dump();
}

// Takes a UTC calendar time and gives a file time, the form in which both the fake clock and the
// last sign-in are kept.
std::int64_t At(int year, int month, int day, int hour, int minute, int second = 0) {
    return engine::FileTimeFromCalendar({year, month, day, hour, minute, second, 0});
}

// A scratch store and record, and a clock that stays where the test puts it.
class UserDataTest : public ::testing::Test {
protected:
    // 10:00 UTC is 18:00 in UTC+8, the same date in both, so tests that leave the clock alone are
    // far from a change of day.
    void SetUp() override { engine::WallClock::SetFakeUtcFileTime(At(2024, 5, 1, 10, 0)); }
    // The fakes are static and would otherwise carry over into the next test.
    void TearDown() override {
        engine::WallClock::SetFakeUtcFileTime(std::nullopt);
        engine::WallClock::SetFakeLocalOffset(std::nullopt);
    }
    ScratchRecord record;
};

}  // namespace

TEST(UserDataJson, ANewRecordWritesEveryMemberInOrderWithoutWhiteSpace) {
    EXPECT_EQ(UserData().ToJson(), kNewRecord);
}

TEST(UserDataJson, AFullRecordReadsIntoEveryFieldAndWritesTheSameText) {
    // Each value differs from the new record's, so a field that was not read would show. The cells
    // include an empty one, type -1, and "refreshNum" is the largest 32-bit count, which must load
    // unchanged.
    const std::string text =
        R"({"highestScore":9100,"score":4520,"gameLevel":4,"slotsInfo":[{"type":-1,"slotCoord":{"x":0,"y":0}},)"
        R"({"type":4,"slotCoord":{"x":3,"y":7}}],"startScore":4100,"reviveCount":2,"isReviveMode":true,"state":3,)"
        R"("soundEffects":false,"music":false,"signInCount":6,"lastSignInTime":133590384000000000,"starNum":3,)"
        R"("brushNum":0,"hammerNum":12,"refreshNum":2147483647,"guideStep":2})";
    const auto r = UserData::FromJson(text);
    EXPECT_EQ(r->HighestScore(), 9100);
    EXPECT_EQ(r->Score(), 4520);
    EXPECT_EQ(r->GameLevel(), 4);
    EXPECT_EQ(r->SlotsInfo(), (std::vector<BubbleInfo>{{BubbleType::NONE, {0, 0}}, {BubbleType::RED, {3, 7}}}));
    EXPECT_EQ(r->StartScore(), 4100);
    EXPECT_EQ(r->ReviveCount(), 2);
    EXPECT_TRUE(r->IsReviveMode());
    EXPECT_EQ(r->State(), UserState::REVIVE);
    EXPECT_FALSE(r->SoundEffects());
    EXPECT_FALSE(r->Music());
    EXPECT_EQ(r->SignInCount(), 6);
    EXPECT_EQ(r->LastSignInTime(), 133590384000000000);
    EXPECT_EQ(r->StarNum(), 3);
    EXPECT_EQ(r->BrushNum(), 0);
    EXPECT_EQ(r->HammerNum(), 12);
    EXPECT_EQ(r->RefreshNum(), 2147483647);
    EXPECT_EQ(r->GuideStep(), 2);
    // Writing gives back the text that was read, so a load followed by a save changes nothing in a
    // well-formed record.
    EXPECT_EQ(r->ToJson(), text);
}

TEST(UserDataJson, MissingMembersKeepNewRecordValuesAndUnknownOnesAreIgnored) {
    struct Case {
        const char* name;
        std::string stored;
        std::string expected;
    };
    // Reading starts from a new record's values: the older record has no "brushNum" and so gets 1,
    // not 0. Unknown members are dropped, so they are gone from the next save.
    const std::vector<Case> cases = {
        {"empty object", "{}", std::string(kNewRecord)},
        {"an older record without the items and sound",
         R"({"highestScore":500,"score":20,"gameLevel":2,"slotsInfo":[],"state":1,"starNum":9})",
         NewRecordWith({{"highestScore", 500}, {"score", 20}, {"gameLevel", 2}, {"state", 1}, {"starNum", 9}})},
        {"members in another order, one switch off", R"({"guideStep":1,"music":false,"brushNum":4})",
         NewRecordWith({{"music", false}, {"brushNum", 4}, {"guideStep", 1}})},
        {"unknown members", R"({"starNum":3,"language":"en","ads":{"x":[1,2]},"version":7})",
         NewRecordWith({{"starNum", 3}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserData::FromJson(c.stored)->ToJson(), c.expected);
    }
}

TEST(UserDataJson, TextThatIsNoRecordThrowsNamingTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // These stop the whole load, unlike a number out of range, which is corrected. The type has to
    // match exactly: 2.5 is no integer, 1 is no boolean and "12" is not turned into a number.
    const std::vector<Case> cases = {
        {R"({"starNum":)", "line 1"},
        {"[1,2]", "expected a JSON object, got array"},
        {"null", "expected a JSON object, got null"},
        {R"({"starNum":"12"})", "\"starNum\" must be an integer"},
        {R"({"gameLevel":2.5})", "\"gameLevel\" must be an integer"},
        {R"({"music":1})", "\"music\" must be a boolean"},
        {R"({"isReviveMode":"true"})", "\"isReviveMode\" must be a boolean"},
        {R"({"lastSignInTime":1.5})", "\"lastSignInTime\" must be an integer"},
        {R"({"state":"IN_GAME"})", "\"state\" must be an integer"},
        {R"({"slotsInfo":{}})", "\"slotsInfo\" must be an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)UserData::FromJson(c.text);
            // Reached only when nothing was thrown; the loop then goes on to the next text.
            ADD_FAILURE() << "read as a record";
        } catch (const engine::JsonError& e) {
            // Only the reason is searched for, so the words around it can change without breaking
            // the test.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(UserDataJson, AMalformedCellIsSkippedWithAWarningAndTheRestLoads) {
    ScratchRecord record;
    // Entries 1 to 9 are malformed, each in its own way, while 0, 10 and 11 are kept. Types 5 and
    // -2 lie just outside the accepted -1 to 4, and an extra member in a cell does no harm.
    const auto r = UserData::FromJson(R"({"starNum":5,"slotsInfo":[
        {"type":1,"slotCoord":{"x":0,"y":0}},
        7,
        {"type":5,"slotCoord":{"x":1,"y":0}},
        {"type":-2,"slotCoord":{"x":1,"y":0}},
        {"type":"1","slotCoord":{"x":1,"y":0}},
        {"slotCoord":{"x":1,"y":0}},
        {"type":1},
        {"type":1,"slotCoord":[1,0]},
        {"type":1,"slotCoord":{"x":1}},
        {"type":1,"slotCoord":{"x":1.5,"y":0}},
        {"type":2,"slotCoord":{"x":99,"y":-3}},
        {"type":-1,"slotCoord":{"x":2,"y":0},"extra":true}
    ],"hammerNum":3})");
    // Outside the grid is kept: the board decides about those when it lays the cells.
    EXPECT_EQ(r->SlotsInfo(),
              (std::vector<BubbleInfo>{
                  {BubbleType::GREEN, {0, 0}}, {BubbleType::ORANGE, {99, -3}}, {BubbleType::NONE, {2, 0}}}));
    // The stars stand before the cells and the hammers after them, so both show that a bad cell
    // does not end the reading.
    EXPECT_EQ(r->StarNum(), 5);
    EXPECT_EQ(r->HammerNum(), 3);
    ASSERT_EQ(record.Warnings().size(), 9u);
    // The bad cells follow one another from index 1, so warning i has to name slotsInfo[i + 1].
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NE(record.Warnings()[i].find("slotsInfo[" + std::to_string(i + 1) + "]"), std::string::npos)
            << record.Warnings()[i];
}

TEST(UserDataJson, AStateOutsideTheSavedStatesReadsAsNoneAndKeepsTheRest) {
    // Both are integers that stand for no saved state, so they fall back to NONE with a warning. A
    // state of another type, such as "IN_GAME" in quotes, throws instead.
    for (const char* text : {R"({"state":5,"starNum":4})", R"({"state":-1,"starNum":4})"}) {
        SCOPED_TRACE(text);
        ScratchRecord record;
        const auto r = UserData::FromJson(text);
        EXPECT_EQ(r->State(), UserState::NONE);
        EXPECT_EQ(r->StarNum(), 4);
        ASSERT_EQ(record.Warnings().size(), 1u);
        EXPECT_NE(record.Warnings()[0].find("\"state\""), std::string::npos);
    }
}

TEST_F(UserDataTest, TheInstanceIsMadeOnFirstAccessAndCanBeReplacedOrCleared) {
    UserData::Instance().SetStarNum(9);
    EXPECT_EQ(UserData::Instance().StarNum(), 9);
    UserData::SetInstance(UserData::FromJson(R"({"starNum":40})"));
    EXPECT_EQ(UserData::Instance().StarNum(), 40);
    UserData::SetInstance(nullptr);
    // Clearing the instance discards the 40 stars, and the next access makes a new record.
    EXPECT_EQ(UserData::Instance().ToJson(), kNewRecord);
}

TEST_F(UserDataTest, BuyItemChargesEightStarsOnlyForAnItemAndOnlyWhenTheyAreThere) {
    struct Case {
        const char* name;
        int stars;
        ITEM_TYPE type;
        bool bought;
        int starsAfter;
        int brush, hammer, refresh;
        std::vector<std::string> events;  // "item <type> <count> @<saves so far>"
    };
    // An item costs 8 stars, so 20 leaves 12 and 9 leaves 1, while 7 is refused. The STAR and SIZE
    // rows have enough stars, so only the kind can be the reason for the refusal. Both events
    // carry "@0": the item event comes first, then the star event, and the save follows them.
    const std::vector<Case> cases = {
        {"exactly eight for a brush", 8, ITEM_TYPE::BRUSH, true, 0, 2, 1, 1, {"item 1 2 @0", "star @0"}},
        {"a hammer from twenty", 20, ITEM_TYPE::HAMMER, true, 12, 1, 2, 1, {"item 2 2 @0", "star @0"}},
        {"a refresh", 9, ITEM_TYPE::REFRESH, true, 1, 1, 1, 2, {"item 3 2 @0", "star @0"}},
        {"seven are too few", 7, ITEM_TYPE::BRUSH, false, 7, 1, 1, 1, {}},
        {"stars are no item", 8, ITEM_TYPE::STAR, false, 8, 1, 1, 1, {}},
        {"past the items", 8, ITEM_TYPE::SIZE, false, 8, 1, 1, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the fixture's store for this pass. Its destructor sets the default
        // store to null and does not put the fixture's store back, so checks in the loop must read
        // this one.
        ScratchRecord scratch;
        // Fetched after the scratch record is made, because making it drops the previous instance
        // and an older reference would dangle.
        UserData& r = UserData::Instance();
        r.SetStarNum(c.stars);
        // Made after the stars are set, so that only what the purchase does is counted.
        const EventJournal journal;
        EXPECT_EQ(r.BuyItem(c.type), c.bought);
        EXPECT_EQ(r.StarNum(), c.starsAfter);
        EXPECT_EQ(r.BrushNum(), c.brush);
        EXPECT_EQ(r.HammerNum(), c.hammer);
        EXPECT_EQ(r.RefreshNum(), c.refresh);
        EXPECT_EQ(journal.lines, c.events);
        EXPECT_EQ(journal.Saves(), c.bought ? 1u : 0u);
        // A refused purchase leaves the store empty, which also shows that SetStarNum does not
        // save.
        EXPECT_EQ(scratch.Stored(), c.bought ? std::optional(r.ToJson()) : std::nullopt);
    }
}

TEST_F(UserDataTest, BuyingWithANonItemLeavesADebugLineNamingTheKind) {
    UserData::Instance().SetStarNum(8);
    EXPECT_FALSE(UserData::Instance().BuyItem(ITEM_TYPE::STAR));
    // The text has to match the logged line exactly, spelling included; 0 is the number of
    // ITEM_TYPE::STAR.
    EXPECT_EQ(record.DebugCount("[UserData.ButItem] 购买道具失败 type: 0"), 1);
}

TEST_F(UserDataTest, ItemCountsChangeByAnyAmountAndTellTheNewCountWithoutSaving) {
    struct Case {
        const char* name;
        void (UserData::*add)(std::int32_t);
        std::int32_t (UserData::*count)() const;
        std::int32_t num;
        std::int32_t after;
        std::string event;
    };
    // A new record holds one of each item, so -1 gives 0, 3 gives 4 and -2 gives -1. The count may
    // go below zero while playing; the range 0 to 2147483647 is applied when a record is read.
    const std::vector<Case> cases = {
        {"a brush used", &UserData::AddBrush, &UserData::BrushNum, -1, 0, "item 1 0 @0"},
        {"hammers won", &UserData::AddHammer, &UserData::HammerNum, 3, 4, "item 2 4 @0"},
        {"below zero is not clamped", &UserData::AddRefresh, &UserData::RefreshNum, -2, -1, "item 3 -1 @0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchRecord scratch;
        const EventJournal journal;
        UserData& r = UserData::Instance();
        (r.*c.add)(c.num);
        EXPECT_EQ((r.*c.count)(), c.after);
        EXPECT_EQ(journal.lines, std::vector<std::string>{c.event});
        EXPECT_EQ(journal.Saves(), 0u);
        // Nothing is written here, so a caller that wants the new count kept has to save
        // afterwards.
        EXPECT_EQ(scratch.Stored(), std::nullopt);
    }
}

TEST_F(UserDataTest, StarsChangeByAnyAmountTellListenersWithAnEmptyMapThenSave) {
    const EventJournal journal;
    UserData& r = UserData::Instance();
    r.AddStarNum(5);
    EXPECT_EQ(r.StarNum(), 5);
    EXPECT_EQ(record.Stored(), NewRecordWith({{"starNum", 5}}));
    // 5 - 9 gives -4, which is kept and saved as it is.
    r.AddStarNum(-9);
    EXPECT_EQ(r.StarNum(), -4);
    EXPECT_EQ(record.Stored(), NewRecordWith({{"starNum", -4}}));
    // The number after @ is the save count when the event arrived: 0 for the first change and 1
    // for the second. So listeners hear of the change before its own save.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"star @0", "star @1"}));
    EXPECT_EQ(journal.Saves(), 2u);
}

TEST_F(UserDataTest, TheSoundSwitchesStoreAndSaveEvenWithoutASoundManager) {
    struct Case {
        const char* member;
        void (UserData::*set)(bool);
        bool (UserData::*get)() const;
    };
    const std::vector<Case> cases = {
        {"music", &UserData::SetMusic, &UserData::Music},
        {"soundEffects", &UserData::SetSoundEffects, &UserData::SoundEffects},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        ScratchRecord scratch;
        const EventJournal journal;
        UserData& r = UserData::Instance();
        (r.*c.set)(false);
        EXPECT_FALSE((r.*c.get)());
        // The setter itself saves, and it must do so with no sound manager in the scene to tell.
        EXPECT_EQ(scratch.Stored(), NewRecordWith({{c.member, false}}));
        (r.*c.set)(true);
        EXPECT_TRUE((r.*c.get)());
        // Switching back on restores the new record's text exactly, so the setter changes no other
        // member.
        EXPECT_EQ(scratch.Stored(), kNewRecord);
        EXPECT_EQ(journal.Saves(), 2u);
    }
}

TEST_F(UserDataTest, AReviveIsCountedWithoutSavingAndAFinishedTutorialLevelSaves) {
    const EventJournal journal;
    UserData& r = UserData::Instance();
    r.AddReviveCount();
    r.AddReviveCount();
    EXPECT_TRUE(r.IsReviveMode());
    EXPECT_EQ(r.ReviveCount(), 2);
    // The revive fields are only in memory at this point; until something saves, the store does
    // not have them.
    EXPECT_EQ(journal.Saves(), 0u);
    r.FinishGuide();
    EXPECT_EQ(r.GuideStep(), 1);
    EXPECT_EQ(journal.Saves(), 1u);
    // FinishGuide writes the whole record, so the two revives reach the store together with the
    // tutorial step.
    EXPECT_EQ(record.Stored(), NewRecordWith({{"reviveCount", 2}, {"isReviveMode", true}, {"guideStep", 1}}));
}

TEST_F(UserDataTest, SignInIsPossibleOnceTheUtcPlusEightDateHasMovedOn) {
    struct Case {
        const char* name;
        std::int64_t last;
        std::int64_t now;
        bool can;
    };
    // The date changes at 16:00 UTC, midnight in UTC+8. 15:30 and 16:30 UTC on 1 May are 23:30 on
    // 1 May and 00:30 on 2 May there, so a sign-in is possible after one hour; 16:30 and 23:30
    // both fall on 2 May. In the rows with the clock set back, the answer is yes when the year,
    // month or day by itself is larger than before: 10 May to 20 April passes because 20 is more
    // than 10.
    const std::vector<Case> cases = {
        {"never signed in", 0, At(2024, 5, 1, 10, 0), true},
        {"15:30 then 16:30 UTC: two dates", At(2024, 5, 1, 15, 30), At(2024, 5, 1, 16, 30), true},
        {"16:30 then 23:30 UTC: one date", At(2024, 5, 1, 16, 30), At(2024, 5, 1, 23, 30), false},
        {"the last second before the change", At(2024, 5, 1, 15, 59, 59), At(2024, 5, 1, 16, 0), true},
        {"from the change to just before the next", At(2024, 5, 1, 16, 0), At(2024, 5, 2, 15, 59, 59), false},
        {"a whole day later", At(2024, 5, 1, 16, 0), At(2024, 5, 2, 16, 0), true},
        {"the same moment", At(2024, 5, 1, 12, 0), At(2024, 5, 1, 12, 0), false},
        {"new year in UTC+8 before UTC", At(2023, 12, 31, 15, 0), At(2023, 12, 31, 16, 0), true},
        {"clock back: earlier month, later day", At(2024, 5, 10, 4, 0), At(2024, 4, 20, 4, 0), true},
        {"clock back: same month, earlier day", At(2024, 5, 20, 4, 0), At(2024, 5, 10, 4, 0), false},
        {"clock back: earlier year, later month", At(2024, 3, 5, 4, 0), At(2023, 12, 1, 4, 0), true},
        {"clock back: earlier year, earlier month and day", At(2024, 6, 20, 4, 0), At(2023, 5, 10, 4, 0), false},
    };
    // The device's own time zone plays no part.
    for (const auto offset : {std::chrono::hours(0), std::chrono::hours(-10), std::chrono::hours(9)}) {
        // The whole table runs again at each offset with the same expected answers, so a switch to
        // local time would fail here.
        engine::WallClock::SetFakeLocalOffset(offset);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at local offset " + std::to_string(offset.count()) + " h");
            UserData::Instance().SetLastSignInTime(c.last);
            engine::WallClock::SetFakeUtcFileTime(c.now);
            EXPECT_EQ(UserData::Instance().CheckCanSignInToday(), c.can);
        }
    }
}

TEST_F(UserDataTest, ASignInOnOneDayCountsOnceAndTheNextDayCountsAgain) {
    const EventJournal journal;
    UserData& r = UserData::Instance();
    engine::WallClock::SetFakeUtcFileTime(At(2024, 5, 1, 16, 30));
    // The argument is the reward in stars, not a number of days: the count goes up by one and the
    // stars by five.
    r.AddSignInCount(5);
    EXPECT_EQ(r.SignInCount(), 1);
    EXPECT_EQ(r.LastSignInTime(), At(2024, 5, 1, 16, 30));
    EXPECT_EQ(r.StarNum(), 5);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"star @0"});
    // One call saves twice. The star event was written with "@0", so it came before both saves.
    EXPECT_EQ(journal.Saves(), 2u);
    EXPECT_EQ(record.Stored(),
              NewRecordWith({{"signInCount", 1}, {"lastSignInTime", At(2024, 5, 1, 16, 30)}, {"starNum", 5}}));

    // 23:30 UTC is 07:30 on 2 May in UTC+8, the date of the first sign-in, so the call changes
    // nothing: no count, no new time, no stars, no event and no save.
    engine::WallClock::SetFakeUtcFileTime(At(2024, 5, 1, 23, 30));
    r.AddSignInCount(10);
    EXPECT_EQ(r.SignInCount(), 1);
    EXPECT_EQ(r.LastSignInTime(), At(2024, 5, 1, 16, 30));
    EXPECT_EQ(r.StarNum(), 5);
    EXPECT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(journal.Saves(), 2u);

    // 16:00 UTC is midnight in UTC+8, the first moment of 3 May. The count becomes 2, the stars 5
    // + 10 = 15, and two more saves make four.
    engine::WallClock::SetFakeUtcFileTime(At(2024, 5, 2, 16, 0));
    r.AddSignInCount(10);
    EXPECT_EQ(r.SignInCount(), 2);
    EXPECT_EQ(r.StarNum(), 15);
    EXPECT_EQ(journal.Saves(), 4u);
}

TEST_F(UserDataTest, TheSignInLadderWrapsAfterTheSeventhDayAndStaysOnIt) {
    // The count after a sign-in is the count plus one, wrapped into 0 to 6. So 6 gives 0, and 13
    // gives 14, which is also 0. For -3 the sum is -2, which has to come out as 5; the % operator
    // alone would leave -2.
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    // Values outside 0..6 only come from an edited record; they still land on a ladder day.
    const std::vector<Case> cases = {{0, 1}, {5, 6}, {6, 0}, {13, 0}, {-1, 0}, {-3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        UserData& r = UserData::Instance();
        // Every pass uses the same record and the clock stands still, so without this reset the
        // second sign-in would be refused as the same day.
        r.SetLastSignInTime(0);
        r.SetSignInCount(c.before);
        r.AddSignInCount(100);
        EXPECT_EQ(r.SignInCount(), c.after);
    }
}

TEST_F(UserDataTest, SavingWithoutABoardKeepsTheGameFieldsAsTheyWere) {
    UserData& r = UserData::Instance();
    r.SetScore(7);
    r.SetGameLevel(2);
    r.SetSlotsInfoList({{BubbleType::RED, {1, 1}}});
    // With no board in this test there is nothing to copy from, so the save must not overwrite the
    // score, level and cells with empty values.
    r.SaveGameData();
    EXPECT_EQ(r.Score(), 7);
    EXPECT_EQ(r.GameLevel(), 2);
    EXPECT_EQ(r.SlotsInfo(), (std::vector<BubbleInfo>{{BubbleType::RED, {1, 1}}}));
}

namespace {

// A 3 x 2 board with its score and hint components, as on the game node.
class UserDataBoardTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The board comes before the score and hint components, and a frame runs with all of them
        // in place before a test body starts.
        MakeBoard(3, 2);
        score = gameNode->AddComponent<GameScore>();
        gameNode->AddComponent<GameHint>();
        scene.RunFrame();
    }

    // The cells of rows written top row first, in slot order (bottom row first, left to right).
    static std::vector<BubbleInfo> Cells(const std::vector<std::string>& topFirst) {
        std::vector<BubbleInfo> cells;
        for (size_t y = 0; y < topFirst.size(); ++y) {
            // Rows are written as they look on screen, but slots count from the bottom. For
            // {"BBB", "G.R"}, y = 0 picks the last string, "G.R", so the first cell is G at (0, 0)
            // and the last is B at (2, 1).
            const std::string& row = topFirst[topFirst.size() - 1 - y];
            for (size_t x = 0; x < row.size(); ++x)
                cells.push_back(
                    {static_cast<BubbleType>(ColorIndex(row[x])), {static_cast<int>(x), static_cast<int>(y)}});
        }
        return cells;
    }

    // As a member it is built before SetUp runs, so the scratch store is already the default when
    // the board is made.
    ScratchRecord record;
    engine::Ref<GameScore> score;
};

}  // namespace

TEST_F(UserDataBoardTest, ASaveCopiesTheScoreTheLevelAndTheBoardInSlotOrder) {
    Lay({"BBB", "G.R"});
    // The values go to the score component and not to the record, so finding them in the record
    // below shows that the save copied them.
    score->SetStartScore(50);
    score->SetScore(120);
    score->SetGameLevel(3);
    UserData::Instance().SetState(UserState::IN_GAME);
    // Save takes the snapshot itself before writing; the test never calls SaveGameData.
    JsonUtil::Instance().Save(DATA::USER);

    const UserData& r = UserData::Instance();
    EXPECT_EQ(r.StartScore(), 50);
    EXPECT_EQ(r.Score(), 120);
    EXPECT_EQ(r.GameLevel(), 3);
    // All six slots are listed, with the gap in the bottom row as a NONE cell instead of being
    // left out.
    EXPECT_EQ(r.SlotsInfo(), (std::vector<BubbleInfo>{{BubbleType::GREEN, {0, 0}},
                                                      {BubbleType::NONE, {1, 0}},
                                                      {BubbleType::RED, {2, 0}},
                                                      {BubbleType::BLUE, {0, 1}},
                                                      {BubbleType::BLUE, {1, 1}},
                                                      {BubbleType::BLUE, {2, 1}}}));
    EXPECT_EQ(record.Stored(), r.ToJson());
}

TEST_F(UserDataBoardTest, ABoardNotInPlayLeavesTheStoredGameAsItIs) {
    // The game node in the main menu: never laid, or swept away after a game.
    struct Case {
        const char* name;
        bool laidThenLeft;
    };
    for (const Case c : {Case{"never laid", false}, Case{"laid, then left for the menu", true}}) {
        SCOPED_TRACE(c.name);
        if (c.laidThenLeft) {
            // Laid first and then left, so the node has held a game but is no longer in play.
            Lay({"BBB", "G.R"});
            game->LeavePlay();
        }
        UserData& r = UserData::Instance();
        r.SetStartScore(4500);
        r.SetScore(5000);
        r.SetGameLevel(7);
        r.SetSlotsInfoList({{BubbleType::RED, {1, 1}}});
        // The component differs from the record on purpose: a snapshot taken here would replace
        // 5000 with 0 and level 7 with 1.
        score->SetScore(0);
        score->SetGameLevel(1);
        r.SetMusic(false);  // a settings switch saves
        EXPECT_EQ(r.StartScore(), 4500);
        EXPECT_EQ(r.Score(), 5000);
        EXPECT_EQ(r.GameLevel(), 7);
        EXPECT_EQ(r.SlotsInfo(), (std::vector<BubbleInfo>{{BubbleType::RED, {1, 1}}}));
        ASSERT_TRUE(record.Stored());
        // The save did happen, and it wrote the level the record already held.
        EXPECT_NE(record.Stored()->find("\"gameLevel\":7"), std::string::npos) << *record.Stored();
    }
}

TEST_F(UserDataBoardTest, TheBoardIsKeptOnlyOutsideTheTutorialAndWhileAMoveIsLeft) {
    struct Case {
        const char* name;
        UserState state;
        std::vector<std::string> board;
        bool kept;
    };
    // Either the tutorial state or a board without a move is enough to drop the cells. In "BGR"
    // over "GRB" no two neighbours share a colour, and the empty board has nothing to move. State
    // NONE does not stand in the way, so that row is kept.
    const std::vector<Case> cases = {
        {"in game with a move left", UserState::IN_GAME, {"BBB", "G.R"}, true},
        {"no state with a move left", UserState::NONE, {"GRB", "GGG"}, true},
        {"tutorial board", UserState::GUIDE, {"BBB", "G.R"}, false},
        {"in game, no move left", UserState::IN_GAME, {"BGR", "GRB"}, false},
        {"award over an empty board", UserState::AWARD, {"...", "..."}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.board);
        UserData& r = UserData::Instance();
        r.SetState(c.state);
        // A cell at (9, 9) lies outside the 3 x 2 board, so a leftover cannot be taken for a
        // copied one. When the board is not kept, the list has to be emptied, not left as it was.
        r.SetSlotsInfoList({{BubbleType::RED, {9, 9}}});
        r.SetSlotsInfo();
        EXPECT_EQ(r.SlotsInfo(), c.kept ? Cells(c.board) : std::vector<BubbleInfo>{});
    }
}

}  // namespace gemfall::test
