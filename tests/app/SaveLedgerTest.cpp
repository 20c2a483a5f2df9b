// Every save that scripted games write, one after the other, as a phone that
// kills the app between any two of them would leave it: stars and items may
// change only in the save that also records what they paid for (the revive,
// the next level, the game's end, the item bought or used), so a stop at any moment can neither pay
// twice, grant twice nor lose a payment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "EndToEndSupport.h"
#include "common/Types.h"
#include "platform/util/Json.h"
#include "services/JsonUtil.h"
#include "support/ScratchEnvironment.h"

namespace {

using gemfall::UserState;

struct Saved {
    UserState state;
    int level;
    int revives;
    int stars;
    int items[3];  // brush, hammer, refresh
};

Saved Read(std::string_view text) {
    // A member missing from the prepared save has a new record's value.
    const auto j = engine::Json::parse(text);
    return {static_cast<UserState>(j.value("state", 0)),
            j.value("gameLevel", 0),
            j.value("reviveCount", 0),
            j.value("starNum", 0),
            {j.value("brushNum", 1), j.value("hammerNum", 1), j.value("refreshNum", 1)}};
}

int ItemsGained(const Saved& a, const Saved& b) {
    int gained = 0;
    for (int i = 0; i < 3; ++i) gained += b.items[i] - a.items[i];
    return gained;
}

bool ItemsAtMostOneMore(const Saved& a, const Saved& b) {
    for (int i = 0; i < 3; ++i)
        if (b.items[i] < a.items[i]) return false;
    return ItemsGained(a, b) <= 1;
}

bool ItemsAtMostOneEach(const Saved& a, const Saved& b) {
    for (int i = 0; i < 3; ++i)
        if (b.items[i] < a.items[i] || b.items[i] > a.items[i] + 1) return false;
    return true;
}

bool ItemsAtMostOneFewer(const Saved& a, const Saved& b) {
    for (int i = 0; i < 3; ++i)
        if (b.items[i] > a.items[i]) return false;
    return ItemsGained(a, b) >= -1;
}

// What is wrong with the step from save a to save b; empty when its payment matches its change of state.
std::string Fault(const Saved& a, const Saved& b, bool& endDoubled) {
    const int stars = b.stars - a.stars;
    const bool itemsKept = ItemsGained(a, b) == 0 && ItemsAtMostOneMore(a, b);
    const auto is = [&](UserState from, UserState to) { return a.state == from && b.state == to; };
    if (is(UserState::AWARD, UserState::IN_GAME)) {
        if (b.level != a.level + 1) return "the award left the level at " + std::to_string(b.level);
        const bool take = stars == 3 && itemsKept;
        const bool twice = stars == 21 && ItemsAtMostOneMore(a, b) && ItemsGained(a, b) == 1;
        return take || twice ? "" : "the award paid " + std::to_string(stars) + " stars";
    }
    if (is(UserState::REVIVE, UserState::IN_GAME)) {
        if (b.revives != a.revives + 1) return "a revive not counted";
        const int price = a.revives >= 1 ? 10 + 2 * a.revives - 2 : 0;
        return stars == -price && itemsKept ? "" : "a revive cost " + std::to_string(-stars) + " stars";
    }
    if (is(UserState::REVIVE, UserState::NONE)) {
        endDoubled = false;
        return stars == a.level && itemsKept ? "" : "giving up paid " + std::to_string(stars) + " stars";
    }
    if (is(UserState::REVIVE, UserState::REVIVE) && stars == 10 && a.revives >= 1 && itemsKept) return "";
    if (is(UserState::NONE, UserState::NONE) && stars == a.level && !endDoubled && itemsKept) {
        endDoubled = true;
        return "";
    }
    if (is(UserState::IN_GAME, UserState::IN_GAME) && a.level == b.level) {
        // In play an item is bought (8 stars for one) or used (one fewer, nothing paid).
        if (stars == -8 && ItemsGained(a, b) == 1 && ItemsAtMostOneMore(a, b)) return "";
        if (stars == 0 && ItemsGained(a, b) == -1 && ItemsAtMostOneFewer(a, b)) return "";
        // The floating video offer: one each of two different items.
        if (stars == 0 && ItemsGained(a, b) == 2 && ItemsAtMostOneEach(a, b)) return "";
    }
    if (stars != 0 || !itemsKept) return "stars or items changed with no change of state that pays for them";
    return "";
}

struct Game {
    const char* name;
    engine::Json save;
    const char* script;
    int finalStars;
};

class SaveLedgerTest : public ::testing::TestWithParam<Game> {};

TEST_P(SaveLedgerTest, EachSavePaysOnlyForTheChangeOfStateItRecords) {
    const Game& game = GetParam();
    testing_support::ScratchDir dir;
    gemfall::testing::WriteSave(dir.Path(), game.save);
    std::vector<std::string> saves{game.save.dump()};
    gemfall::JsonUtil::Instance().SetUserSaveObserver([&](std::string_view text) { saves.emplace_back(text); });
    gemfall::testing::RunGame(dir.Path(), game.script, gemfall::AdvertMode::INSTANT);
    gemfall::JsonUtil::Instance().SetUserSaveObserver({});

    bool endDoubled = false;
    for (std::size_t i = 1; i < saves.size(); ++i) {
        const std::string fault = Fault(Read(saves[i - 1]), Read(saves[i]), endDoubled);
        EXPECT_EQ(fault, "") << "save " << i << " after save " << i - 1 << ":\n  " << saves[i - 1] << "\n  "
                             << saves[i];
    }
    EXPECT_EQ(Read(saves.back()).stars, game.finalStars) << "the scripted game went another way";
}

// Level 200 is out of reach: every level is lost. Free revive, paid revive (10), stars for a video (+10),
// paid revive (12), give up (+200) and the end panel's double (+200): 12 - 10 + 10 - 12 + 400.
const char* const kLosses = R"(wait 30
tap-button OnClickBtnContinue
wait 5s
play-level
wait 8s
tap-button OnClickRevive
wait 7s
play-level
wait 8s
tap-button OnClickRevive
wait 5s
play-level
wait 8s
tap-button OnClickAd
wait 3s
tap-button OnClickRevive
wait 5s
play-level
wait 8s
tap-button OnClickClose
wait 3s
tap-button OnClickDouble
wait 8s
quit
)";

// A score far above every target passes each level; from level 5 on each pass opens the award panel:
// taken (3 stars), then doubled (21 stars and an item).
const char* const kAwards = R"(wait 30
tap-button OnClickBtnContinue
wait 5s
play-level
wait 8s
tap-button OnClickGet
wait 6s
play-level
wait 8s
tap-button OnClickDouble
wait 6s
quit
)";

// Each item through its button on a board of two-by-two blocks: a brush bought (-8) and used on the blue
// piece at (0, 0), the hammer and the refresh owned and used, then a refresh bought (-8) and used: 20 - 16.
const char* const kItems = R"(wait 30
tap-button OnClickBtnContinue
wait 5s
tap-button OnClickBrush
wait 5
tap-slot 0 0
wait 0.5s
tap-button OnClickColor 4
wait 2s
tap-button OnClickHammer
wait 5
tap-slot 5 3
wait-idle
wait 1s
tap-button OnClickRefresh
wait-idle
wait 1s
tap-button OnClickRefresh
wait-idle
wait 1s
quit
)";

engine::Json BlocksBoard() {
    engine::Json slots = engine::Json::array();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            slots.push_back({{"type", y < 6 ? (x / 2 + y / 2) % 5 : -1}, {"slotCoord", {{"x", x}, {"y", y}}}});
    return slots;
}

INSTANTIATE_TEST_SUITE_P(
    Games, SaveLedgerTest,
    ::testing::Values(Game{"Losses",
                           {{"gameLevel", 200}, {"state", 1}, {"starNum", 12}, {"slotsInfo", engine::Json::array()}},
                           kLosses,
                           400},
                      Game{"Awards",
                           {{"gameLevel", 5},
                            {"score", 50000000},
                            {"startScore", 50000000},
                            {"state", 1},
                            {"starNum", 0},
                            {"slotsInfo", engine::Json::array()}},
                           kAwards,
                           24},
                      Game{"Items",
                           {{"gameLevel", 1},
                            {"state", 1},
                            {"starNum", 20},
                            {"brushNum", 0},
                            {"hammerNum", 1},
                            {"refreshNum", 1},
                            {"slotsInfo", BlocksBoard()}},
                           kItems,
                           4}),
    [](const ::testing::TestParamInfo<Game>& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
