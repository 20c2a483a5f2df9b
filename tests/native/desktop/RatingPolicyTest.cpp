// When the desktop opens the game's own rating prompt: the decision as a
// table, the state it keeps in its file across runs, and the backend's use of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/RatingPromptSignal.h"
#include "native/NativeTestSupport.h"
#include "common/RecordLimits.h"
#include "native/desktop/DesktopNative.h"
#include "native/NativeCtrl.h"
#include "native/desktop/RatingPolicy.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "services/EventFunc.h"
#include "services/Events.h"

using namespace gemfall;

namespace {

// Follows the decision to ask for a rating from a plain function, through the policy object and
// its file, up to the backend behind NativeCtrl. OnOpenRating counts an automatic request and
// decides, OnPromptShown then starts the waiting time once a prompt really opened, and
// OnRatingResult with five stars ends automatic asking. The calls belong in that order, and each
// result has to be in the file before the next policy object reads it. Requests of the player's
// own are neither counted nor held back. Moments are file time ticks, with kDay as the unit of the
// tables.
constexpr std::int64_t kDay = 24 * engine::kFileTimeTicksPerHour;
// A fixed moment 20000 whole days after the Unix epoch, so that the tables can state every time as
// an offset and do not depend on the real clock.
constexpr std::int64_t kStart = engine::kFileTimeOfUnixEpoch + 20000 * kDay;
// The two ends of the 64-bit range. The distance between them does not fit 64 bits, so a plain
// subtraction in the waiting time would overflow.
constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
constexpr int kMostRequests = std::numeric_limits<int>::max();

}  // namespace

TEST(RatingPolicyTest, WhetherARequestOpensThePrompt) {
    // Three counted requests are needed before the first automatic prompt, and three days have to
    // pass between prompts.
    const RatingPolicy::Rules rules{3, 3};
    using State = RatingPolicy::State;
    struct Case {
        std::string label;
        State state;  // already counting the request
        bool isAuto;
        std::int64_t now;
        bool shown;
    };
    // Both limits are inclusive: the third request is enough, and the wait is over at exactly
    // three days, not one tick earlier. When the last showing lies in the future because the clock
    // was set back, the answer is no. The cases at the ends of the range expect the same answers
    // as ordinary distances of that sign.
    const std::vector<Case> cases = {
        {"manual, first ever", {}, false, kStart, true},
        {"manual, just shown", {0, kStart, false}, false, kStart, true},
        {"manual, after rating", {9, kStart, true}, false, kStart + kDay, true},
        {"auto, too few games", {2, std::nullopt, false}, true, kStart, false},
        {"auto, enough games, never shown", {3, std::nullopt, false}, true, kStart, true},
        {"auto, shown a moment before the wait ends", {7, kStart, false}, true, kStart + 3 * kDay - 1, false},
        {"auto, the wait is over", {7, kStart, false}, true, kStart + 3 * kDay, true},
        {"auto, after rating", {50, kStart, true}, true, kStart + 300 * kDay, false},
        {"auto, after rating, never shown", {50, std::nullopt, true}, true, kStart, false},
        {"auto, clock set back", {7, kStart, false}, true, kStart - 10 * kDay, false},
        {"auto, shown at the earliest moment there is", {7, kEarliest, false}, true, kStart, true},
        {"auto, shown at the latest moment there is", {7, kLatest, false}, true, kStart, false},
        {"auto, the clock at the latest moment", {7, kEarliest, false}, true, kLatest, true},
        {"auto, the clock at the earliest moment", {7, kLatest, false}, true, kEarliest, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RatingPolicy::ShouldShow(c.state, c.isAuto, c.now, rules), c.shown);
    }
}

namespace {

class RatingPolicyFileTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir_.Path() / RatingPolicy::kFileName; }
    testing_support::ScratchDir dir_;
};

}  // namespace

TEST_F(RatingPolicyFileTest, ASequenceOfRequestsNeverNagsAndSurvivesRestarts) {
    struct Step {
        std::string label;
        std::int64_t now;
        bool isAuto;
        std::optional<int> ratingAfter;  // a ratingResult after the request
        bool shown;
        // Being asked for and being opened are kept apart: the policy may say yes while the game
        // cannot show anything at that moment.
        bool opened = true;  // a prompt asked for also opened (not during a game)
    };
    // The wait runs from the last prompt that opened, whoever asked for it. The player's request
    // on day 1 pushes the next automatic one to day 4, so day 3 is refused though it is three days
    // after the first game.
    const std::vector<Step> steps = {
        {"game 1", kStart, true, std::nullopt, false},
        {"game 2", kStart + 1, true, std::nullopt, false},
        {"game 3: asked, while no prompt could open", kStart + 2, true, std::nullopt, true, false},
        {"game 4, same day: asked again, and it opens", kStart + kDay / 2, true, std::nullopt, true},
        {"game 4b, same day", kStart + kDay / 2 + 1, true, std::nullopt, false},
        {"the player's own request", kStart + kDay, false, std::nullopt, true},
        {"game 5, three days after the first prompt", kStart + 3 * kDay, true, std::nullopt, false},
        {"game 6, three days after the last", kStart + 4 * kDay, true, 4, true},
        {"game 7, four stars changed nothing", kStart + 8 * kDay, true, 5, true},
        {"game 8, rated", kStart + 30 * kDay, true, std::nullopt, false},
        {"the player's own request after rating", kStart + 31 * kDay, false, std::nullopt, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        RatingPolicy policy(File());  // a new run for every request: the state is the file's
        EXPECT_EQ(policy.OnOpenRating(s.isAuto, s.now), s.shown);
        // Leaving this out for game 3 leaves the last showing empty, which is why game 4 may ask
        // again on the same day.
        if (s.shown && s.opened) policy.OnPromptShown(s.now);
        // Four stars leave automatic asking on and five switch it off: game 7 is asked on day 8,
        // game 8 is refused on day 30 although the wait is long over.
        if (s.ratingAfter) policy.OnRatingResult(*s.ratingAfter);
    }
    const RatingPolicy reread(File());
    // Nine automatic requests were counted, including the refused ones. The player's two are
    // missing from the count, but the later one still set the last showing to day 31.
    EXPECT_EQ(reread.Current(), (RatingPolicy::State{9, kStart + 31 * kDay, true}));
}

TEST_F(RatingPolicyFileTest, ADamagedFileStartsAfreshWithAWarning) {
    // A wrong type counts as damage, not as a value to correct: 2.5 is no whole number and 1 is no
    // boolean. The next test shows that a whole number that is too large is treated differently.
    const std::vector<std::string> damaged = {"not json", R"([1, 2])", R"({"autoRequests": "many"})",
                                              R"({"autoRequests": 2.5})", R"({"rated": 1})",
                                              R"({"lastShown": "yesterday"})"};
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        // Truncates the text of the case before, so each policy reads just its own case.
        std::ofstream(File(), std::ios::trunc) << text;
        native_test::LogLines log;
        const RatingPolicy policy(File());
        EXPECT_EQ(policy.Current(), RatingPolicy::State{});
        EXPECT_EQ(log.Warnings(), 1);
    }
}

TEST_F(RatingPolicyFileTest, ANumberOutOfRangeIsCorrectedWithAWarningAndTheRestIsKept) {
    using State = RatingPolicy::State;
    const std::string last = std::to_string(RecordLimits::kLastFileTime);
    struct Case {
        std::string text;
        State read;
        int warnings;
    };
    // The count is moved to the nearest limit, so -4 becomes 0 and 2147483648 becomes 2147483647.
    // A last showing out of range is dropped instead, as if no prompt had been shown. The limits
    // themselves, 0 and kLastFileTime, are accepted without a warning.
    const std::vector<Case> cases = {
        {R"({"autoRequests": -4, "rated": true})", {0, std::nullopt, true}, 1},
        {R"({"autoRequests": -2147483648, "lastShown": 5})", {0, 5, false}, 1},
        {R"({"autoRequests": 2147483648, "lastShown": 5})", {kMostRequests, 5, false}, 1},
        {R"({"autoRequests": 1e30})", {kMostRequests, std::nullopt, false}, 1},
        {R"({"autoRequests": 5, "lastShown": -9223372036854775808, "rated": true})", {5, std::nullopt, true}, 1},
        {R"({"autoRequests": 5, "lastShown": 9223372036854775807})", {5, std::nullopt, false}, 1},
        {R"({"autoRequests": 5, "lastShown": -1})", {5, std::nullopt, false}, 1},
        {R"({"autoRequests": 2147483647, "lastShown": )" + last + "}",
         {kMostRequests, RecordLimits::kLastFileTime, false},
         0},
        {R"({"autoRequests": 0, "lastShown": 0})", {0, 0, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(File(), std::ios::trunc) << c.text;
        native_test::LogLines log;
        const RatingPolicy policy(File());
        EXPECT_EQ(policy.Current(), c.read);
        EXPECT_EQ(log.Warnings(), c.warnings);
        // Every warning has to name the value used in place of the bad one, hence the same number
        // as above.
        EXPECT_EQ(log.Count(engine::log::Level::Warning, "is used"), c.warnings);
    }
}

TEST_F(RatingPolicyFileTest, TheRequestCountStopsAtTheIntLimitAndStillAsks) {
    // The count starts at the largest int, where one more increment would overflow. It has to stay
    // there and still count as enough games.
    std::ofstream(File()) << R"({"autoRequests": 2147483647})";
    {
        RatingPolicy policy(File());
        EXPECT_TRUE(policy.OnOpenRating(true, kStart));
        policy.OnPromptShown(kStart);
        EXPECT_EQ(policy.Current().autoRequests, kMostRequests);
    }
    // Read by a new object, so the capped count and the time of the prompt are both known to be in
    // the file.
    EXPECT_EQ(RatingPolicy(File()).Current(), (RatingPolicy::State{kMostRequests, kStart, false}));
}

namespace {

class RatingPolicyDesktopTest : public native_test::NativeFixture {
protected:
    // The fake clock is shared by the process, so the real one is put back before the base fixture
    // cleans up.
    void TearDown() override {
        engine::WallClock::SetFakeUtcFileTime(std::nullopt);
        NativeFixture::TearDown();
    }
};

}  // namespace

TEST_F(RatingPolicyDesktopTest, TheAppsBackendOpensTheGamesPromptByThePolicyFileOfTheDataDirectory) {
    engine::WallClock::SetFakeUtcFileTime(kStart);
    const auto ctrl = MakeCtrl(DesktopNative::ForApp(std::nullopt));
    int prompts = 0;
    bool opens = true;  // the menu is there to open the prompt, as the game's prompt then reports
    // Plays the part of the game's prompt. Shown() is the report that lets the policy note the
    // time; without it the request counts as never having opened.
    const EventFunc handler = EventFunc::Keyed(this, [&](EventArgs*) {
        ++prompts;
        if (opens) RatingPromptSignal::Shown();
    });
    Events::On(Events::EVENT_UI_OPEN_RATING, handler);
    // True when the request opened the game's prompt, delivered like a real answer in the next frame.
    const auto request = [&](bool isAuto) {
        // Comparing the number before and after shows whether this one request reached the
        // handler, without resetting the counter.
        const int before = prompts;
        ctrl->OpenRating(isAuto);
        scene_.RunFrame();
        return prompts > before;
    };
    // The player's prompt starts the wait at kStart. The third automatic request below reaches the
    // needed count and is still refused, so it is the wait that holds it back.
    EXPECT_TRUE(request(false)) << "a request of the player's";
    EXPECT_FALSE(request(true));
    EXPECT_FALSE(request(true));
    EXPECT_FALSE(request(true)) << "enough games, but the player's prompt was just now";
    engine::WallClock::SetFakeUtcFileTime(kStart + 3 * kDay);
    // The request is granted but Shown() is not sent, so the last showing stays at kStart and the
    // next request is granted too.
    opens = false;
    EXPECT_TRUE(request(true)) << "three days on";
    opens = true;
    EXPECT_TRUE(request(true)) << "the last one never opened (asked during a game): asked again";
    EXPECT_FALSE(request(true));
    ctrl->RatingResult(5);
    engine::WallClock::SetFakeUtcFileTime(kStart + 30 * kDay);
    EXPECT_FALSE(request(true)) << "rated";
    EXPECT_TRUE(request(false));
    // The handler refers to local variables of this test, so it must be taken off before they go
    // out of scope.
    Events::Off(Events::EVENT_UI_OPEN_RATING, handler);
    // Seven automatic requests were made: three at the start, three on day 3 and one on day 30.
    // The player's last request set the final time.
    EXPECT_EQ(RatingPolicy(data_.Path() / RatingPolicy::kFileName).Current(),
              (RatingPolicy::State{7, kStart + 30 * kDay, true}));
}
