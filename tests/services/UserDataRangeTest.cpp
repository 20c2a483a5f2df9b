// Hand-edited player records at the integer edges: each number out of its
// range is brought into it with one warning naming the field, the value read
// and the value used, and everything else in the record survives, through
// FromJson and through the store the game loads at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecordTestSupport.h"
#include "common/RecordLimits.h"
#include "platform/util/Json.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall::test {
namespace {

// A record in play with every member set apart from the new record's value.
constexpr std::string_view kRecord =
    R"({"highestScore":9100,"score":4520,"gameLevel":4,"slotsInfo":[{"type":4,"slotCoord":{"x":3,"y":7}}],)"
    R"("startScore":4100,"reviveCount":2,"isReviveMode":true,"state":3,"soundEffects":false,"music":false,)"
    R"("signInCount":5,"lastSignInTime":133590384000000000,"starNum":30,"brushNum":2,"hammerNum":12,)"
    R"("refreshNum":7,"guideStep":2})";

// kRecord with the value text of each named member replaced, as a player's editor would leave it.
std::string Edited(const std::vector<std::pair<std::string, std::string>>& members) {
    // Works on the text instead of a parsed document, so a test can write numbers that no integer
    // type holds, such as 1e30 or 99999999999999999999, and the other members stay byte for byte
    // the same.
    std::string text(kRecord);
    for (const auto& [key, value] : members) {
        // The quotes and the colon are part of the mark, so "score" finds its own member and not
        // the end of "highestScore" or "startScore".
        const std::string mark = "\"" + key + "\":";
        const auto at = text.find(mark);
        if (at == std::string::npos) {
            // A misspelled key fails the test, but the remaining edits are still made.
            ADD_FAILURE() << key << " is not a member of the record";
            continue;
        }
        const auto from = at + mark.size();
        // The value ends at the next comma or closing brace, so 4520 is cut out before "gameLevel"
        // and the last member ends at the brace. This suits numbers and booleans; "slotsInfo"
        // would be cut at the first comma inside its cell.
        const auto to = text.find_first_of(",}", from);
        text.replace(from, to - from, value);
    }
    return text;
}

// Taken from RecordLimits, so the tables below follow when a limit changes.
const std::string kMaxScore = std::to_string(RecordLimits::kMaxScore);
const std::string kMaxLevel = std::to_string(RecordLimits::kMaxGameLevel);
const std::string kMaxRevives = std::to_string(RecordLimits::kMaxReviveCount);
const std::string kLastTime = std::to_string(RecordLimits::kLastFileTime);

}  // namespace

TEST(UserDataRange, ANumberOutsideItsRangeIsBroughtIntoItWithOneWarningAndTheRestIsKept) {
    struct Case {
        const char* key;
        std::string read;  // the value's text in the file
        std::string used;  // what the record holds and saves
        std::string range;
    };
    const std::string scores = "0.." + kMaxScore;
    const std::string counts = "0..2147483647";
    const std::string times = "0.." + kLastTime;
    // The upper bound of "startScore" is the record's own score, here 4520, so 4521 becomes 4520.
    // No row brings the score below the start score of 4100, because that would correct
    // "startScore" as well and give two warnings; the test of score pairs covers it.
    const std::vector<Case> cases = {
        {"score", "2147483647", kMaxScore, scores},
        {"score", "3000000000", kMaxScore, scores},
        {"score", "1e30", kMaxScore, scores},
        {"highestScore", "2147483647", kMaxScore, scores},
        {"highestScore", "-9100", "0", scores},
        {"gameLevel", "2147483647", kMaxLevel, "0.." + kMaxLevel},
        {"gameLevel", "-2147483648", "0", "0.." + kMaxLevel},
        {"gameLevel", "-1", "0", "0.." + kMaxLevel},
        {"startScore", "2147483647", "4520", "0..4520"},
        {"startScore", "4521", "4520", "0..4520"},
        {"startScore", "-4100", "0", "0..4520"},
        {"reviveCount", "2147483647", kMaxRevives, "0.." + kMaxRevives},
        {"reviveCount", "-2147483648", "0", "0.." + kMaxRevives},
        {"signInCount", "7", "6", "0..6"},
        {"signInCount", "2147483647", "6", "0..6"},
        {"signInCount", "-1", "0", "0..6"},
        {"starNum", "-3", "0", counts},
        {"starNum", "-2147483648", "0", counts},
        {"starNum", "99999999999999999999", "2147483647", counts},
        {"brushNum", "-1", "0", counts},
        {"hammerNum", "-2147483648", "0", counts},
        {"refreshNum", "1099511627776", "2147483647", counts},
        {"guideStep", "-1", "0", "0.." + kMaxLevel},
        {"guideStep", "2147483647", kMaxLevel, "0.." + kMaxLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.read);
        // A new capture for each case, so the one warning expected below cannot come from an
        // earlier row.
        ScratchRecord record;
        const auto r = UserData::FromJson(Edited({{c.key, c.read}}));
        // Comparing the whole text shows both the corrected value and that no other member
        // changed.
        EXPECT_EQ(r->ToJson(), Edited({{c.key, c.used}}));
        const std::string read = engine::Json::parse(c.read).dump();  // a float is named as the parser reads it
        EXPECT_EQ(record.Warnings(), std::vector<std::string>{"userData: \"" + std::string(c.key) + "\" = " + read +
                                                            " is outside " + c.range + "; " + c.used + " is used"});
    }
}

TEST(UserDataRange, ASignInTimeOutsideTheCalendarIsNoSignInAndTheRestIsKept) {
    for (const char* read :
         {"-1", "-9223372036854775808", "9223372036854775807", "18446744073709551615", "2650467744000000000"}) {
        SCOPED_TRACE(read);
        ScratchRecord record;
        const auto r = UserData::FromJson(Edited({{"lastSignInTime", read}}));
        // A time is not moved to the nearer limit as the counts are: too early and too late both
        // become 0, which stands for never signed in.
        EXPECT_EQ(r->ToJson(), Edited({{"lastSignInTime", "0"}}));
        // The clock is not faked here, so the test relies on 0 allowing a sign-in on whatever day
        // it runs.
        EXPECT_TRUE(r->CheckCanSignInToday());
        ASSERT_EQ(record.Warnings().size(), 1u);
        EXPECT_EQ(record.Warnings()[0], "userData: \"lastSignInTime\" = " + std::string(read) + " is outside 0.." +
                                          kLastTime + "; 0 (never signed in) is used");
    }
}

TEST(UserDataRange, ValuesAtTheEdgesOfTheirRangesLoadAsTheyAreWithoutAWarning) {
    // "startScore" is set along with "score" wherever the score changes, since a score of 0 would
    // leave the usual 4100 out of range and cause a warning.
    const std::vector<std::vector<std::pair<std::string, std::string>>> records = {
        {{"score", kMaxScore}, {"highestScore", kMaxScore}, {"startScore", kMaxScore}},
        {{"score", "0"}, {"startScore", "0"}, {"highestScore", "0"}, {"gameLevel", "0"}},
        {{"gameLevel", kMaxLevel}, {"guideStep", kMaxLevel}, {"reviveCount", kMaxRevives}},
        {{"signInCount", "6"}, {"lastSignInTime", kLastTime}},
        {{"signInCount", "0"}, {"lastSignInTime", "0"}, {"reviveCount", "0"}},
        {{"starNum", "2147483647"}, {"brushNum", "0"}, {"hammerNum", "2147483647"}, {"refreshNum", "0"}},
    };
    for (const auto& members : records) {
        const std::string text = Edited(members);
        SCOPED_TRACE(text);
        ScratchRecord record;
        EXPECT_EQ(UserData::FromJson(text)->ToJson(), text);
        EXPECT_TRUE(record.Warnings().empty());
    }
}

TEST(UserDataRange, AStartScoreIsCheckedAgainstTheScoreAsCorrected) {
    struct Case {
        const char* score;
        const char* startScore;
        std::string scoreUsed;
        std::string startScoreUsed;
        std::vector<std::string> warned;  // the fields named, in order
    };
    // The score is corrected first and then bounds the start score. With -1 and 4100 the score
    // becomes 0, so 4100 is too high and becomes 0 as well, with two warnings. With 2147483647 and
    // 4100 only the score is out of range, and 4100 stays.
    const std::vector<Case> cases = {
        {"-1", "4100", "0", "0", {"score", "startScore"}},
        {"-2147483648", "0", "0", "0", {"score"}},
        {"2147483647", "2147483647", kMaxScore, kMaxScore, {"score", "startScore"}},
        {"2147483647", "4100", kMaxScore, "4100", {"score"}},
        {"100", "101", "100", "100", {"startScore"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.score) + ", " + c.startScore);
        ScratchRecord record;
        const auto r = UserData::FromJson(Edited({{"score", c.score}, {"startScore", c.startScore}}));
        EXPECT_EQ(r->ToJson(), Edited({{"score", c.scoreUsed}, {"startScore", c.startScoreUsed}}));
        // Checked with ASSERT, because the loop below indexes the warnings by the expected count.
        ASSERT_EQ(record.Warnings().size(), c.warned.size());
        for (size_t i = 0; i < c.warned.size(); ++i)
            EXPECT_TRUE(record.Warnings()[i].starts_with("userData: \"" + c.warned[i] + "\" = ")) << record.Warnings()[i];
    }
}

// The game reads the record from its store at start: an edited number must not cost the player the record.
TEST(UserDataRange, AStoredRecordAtTheEdgesLoadsCorrectedInsteadOfBeingSetAside) {
    ScratchRecord record;
    // Ten edits, each out of range by itself, so the record has to survive all of them at once.
    const std::vector<std::pair<std::string, std::string>> edges = {
        {"highestScore", "-1"},
        {"score", "2147483647"},
        {"gameLevel", "2147483647"},
        {"startScore", "2147483647"},
        {"reviveCount", "2147483647"},
        {"signInCount", "-2147483648"},
        {"lastSignInTime", "-9223372036854775808"},
        {"starNum", "-2147483648"},
        {"brushNum", "4294967296"},
        {"guideStep", "-5"},
    };
    record.Store(Edited(edges));
    JsonUtil::Instance().Load(DATA::USER);
    // "startScore" ends at kMaxScore and not at 4520, because its bound is the score after that
    // was brought down to kMaxScore.
    EXPECT_EQ(UserData::Instance().ToJson(), Edited({{"highestScore", "0"},
                                                     {"score", kMaxScore},
                                                     {"gameLevel", kMaxLevel},
                                                     {"startScore", kMaxScore},
                                                     {"reviveCount", kMaxRevives},
                                                     {"signInCount", "0"},
                                                     {"lastSignInTime", "0"},
                                                     {"starNum", "0"},
                                                     {"brushNum", "2147483647"},
                                                     {"guideStep", "0"}}));
    // One warning for each edited member, so no correction is silent and none is reported twice.
    EXPECT_EQ(record.Warnings().size(), edges.size());
    // A record set aside would leave a file with "damaged" in its name beside the store.
    for (const auto& entry : std::filesystem::directory_iterator(record.dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

}  // namespace gemfall::test
