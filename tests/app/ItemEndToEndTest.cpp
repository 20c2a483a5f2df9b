// The items end to end, headless, through the HUD's real buttons and the
// picker's, on crafted saves: what each purchase and use leaves in the saved
// record, the board after a brush, a hammer (a column merged away) and a
// refresh (the same colours), the level's end after a hammer that leaves no
// group, item presses between quick taps, and a game continued after a
// restart on the board the items left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EndToEndSupport.h"
#include "platform/util/Json.h"
#include "support/ScratchEnvironment.h"

namespace {

using engine::Json;
using gemfall::testing::InDir;
using gemfall::testing::ReadJson;
using gemfall::testing::RunGame;
using gemfall::testing::SavedRecord;
using gemfall::testing::WriteSave;

// Colours by column, bottom first; columns past the list stay empty.
using Columns = std::vector<std::vector<int>>;

// A level-1 game in play with `columns` on its board and the given purse.
Json SavedGame(const Columns& columns, int stars, int brush, int hammer, int refresh) {
    Json slots = Json::array();
    for (std::size_t x = 0; x < 10; ++x)
        for (std::size_t y = 0; y < 10; ++y) {
            const bool filled = x < columns.size() && y < columns[x].size();
            slots.push_back({{"type", filled ? columns[x][y] : -1}, {"slotCoord", {{"x", x}, {"y", y}}}});
        }
    return {{"gameLevel", 1},    {"score", 0},        {"startScore", 0},     {"state", 1},
            {"starNum", stars},  {"brushNum", brush}, {"hammerNum", hammer}, {"refreshNum", refresh},
            {"slotsInfo", slots}};
}

// Two-by-two blocks of colour in `height` rows: groups everywhere.
Columns Blocks(int columns, int height) {
    Columns out;
    for (int x = 0; x < columns; ++x) {
        std::vector<int>& column = out.emplace_back();
        for (int y = 0; y < height; ++y) column.push_back((x / 2 + y / 2) % 5);
    }
    return out;
}

// The saved record's board, as rows bottom first like the dump's.
Json SavedRows(const Json& record) {
    Json rows = Json::array();
    for (int y = 0; y < 10; ++y) rows.push_back(Json(std::vector<int>(10, -1)));
    for (const auto& cell : record.at("slotsInfo")) {
        const auto x = cell.at("slotCoord").at("x").get<std::size_t>();
        const auto y = cell.at("slotCoord").at("y").get<std::size_t>();
        rows[y][x] = cell.at("type");
    }
    return rows;
}

std::vector<int> ColoursOf(const Json& rows) {
    std::vector<int> out;
    for (const auto& row : rows)
        for (const auto& c : row)
            if (c.get<int>() >= 0) out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

// Every piece rests on another or on the floor, and no empty column stands left of a filled one.
void ExpectWhole(const Json& rows) {
    bool emptyColumnSeen = false;
    for (std::size_t x = 0; x < 10; ++x) {
        bool holeSeen = false;
        for (std::size_t y = 0; y < 10; ++y) {
            const bool filled = rows[y][x].get<int>() >= 0;
            EXPECT_FALSE(filled && holeSeen) << "a piece over a hole in column " << x;
            holeSeen = holeSeen || !filled;
        }
        const bool columnFilled = rows[0][x].get<int>() >= 0;
        EXPECT_FALSE(columnFilled && emptyColumnSeen) << "column " << x << " was not closed to the left";
        emptyColumnSeen = emptyColumnSeen || !columnFilled;
    }
}

bool Contains(const Json& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), Json(entry)) != list.end();
}

const char* kContinue = "wait 30\ntap-button OnClickBtnContinue\nwait 5s\n";

}  // namespace

TEST(ItemEndToEnd, ABrushBoughtWithEightStarsRecoloursThePieceAndTheRecordKeepsIt) {
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), SavedGame(Blocks(10, 4), 8, 0, 1, 1));
    // (0, 0) is blue; red (4) is one of the colours the picker offers.
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + R"(dump {dir}/before.json
tap-button OnClickBrush
wait 5
dump {dir}/bought.json
tap-slot 0 0
wait 0.5s
dump {dir}/picking.json
tap-button OnClickColor 4
wait 2s
dump {dir}/after.json
quit
)"),
            std::nullopt);
    const auto before = ReadJson(dir.Path() / "before.json");
    const auto bought = ReadJson(dir.Path() / "bought.json");
    const auto picking = ReadJson(dir.Path() / "picking.json");
    const auto after = ReadJson(dir.Path() / "after.json");
    EXPECT_EQ(bought["player"]["stars"], 0);
    EXPECT_EQ(bought["player"]["brush"], 1);
    EXPECT_EQ(bought["game"]["itemWaiting"], "brush");
    EXPECT_TRUE(Contains(picking["panels"], "COLOR_SELECT"));
    EXPECT_FALSE(Contains(picking["buttons"], "OnClickColor 0")) << "the piece's own colour is not offered";
    EXPECT_TRUE(Contains(picking["buttons"], "OnClickColor 4"));
    EXPECT_TRUE(Contains(picking["buttons"], "OnClickClose"));

    Json expected = before["game"]["rows"];
    expected[0][0] = 4;
    EXPECT_EQ(after["game"]["rows"], expected);
    EXPECT_FALSE(Contains(after["panels"], "COLOR_SELECT"));
    EXPECT_TRUE(after["game"]["itemWaiting"].is_null());
    const Json record = SavedRecord(dir.Path());
    EXPECT_EQ(record["brushNum"], 0);
    EXPECT_EQ(record["starNum"], 0);
    EXPECT_EQ(SavedRows(record), expected);
}

TEST(ItemEndToEnd, WithSevenStarsAndNoBrushTheButtonShowsTheStarTipAndChangesNothing) {
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), SavedGame(Blocks(10, 4), 7, 0, 1, 1));
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + R"(tap-button OnClickBrush
wait 5
dump {dir}/refused.json
quit
)"),
            std::nullopt);
    const auto refused = ReadJson(dir.Path() / "refused.json");
    EXPECT_EQ(refused["tips"], Json::parse(R"(["STAR_BU_ZU"])"));
    EXPECT_EQ(refused["player"]["stars"], 7);
    EXPECT_EQ(refused["player"]["brush"], 0);
    EXPECT_TRUE(refused["game"]["itemWaiting"].is_null());
    const Json record = SavedRecord(dir.Path());
    EXPECT_EQ(record["starNum"], 7);
    EXPECT_EQ(record["brushNum"], 0);
}

TEST(ItemEndToEnd, AHammerAndARefreshThroughTheButtonsLeaveABoardTheNextRunContinues) {
    testing_support::ScratchDir dir;
    // Column 0 holds one red piece: hammered, its column closes and the rest slides left.
    Columns columns = Blocks(9, 4);
    columns.insert(columns.begin(), std::vector<int>{4});
    WriteSave(dir.Path(), SavedGame(columns, 0, 0, 1, 1));
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + R"(dump {dir}/before.json
tap-button OnClickHammer
wait 5
tap-slot 0 0
wait-idle
wait 1s
dump {dir}/hammered.json
tap-button OnClickRefresh
wait-idle
wait 1s
dump {dir}/refreshed.json
quit
)"),
            std::nullopt);
    const auto before = ReadJson(dir.Path() / "before.json");
    const auto hammered = ReadJson(dir.Path() / "hammered.json");
    const auto refreshed = ReadJson(dir.Path() / "refreshed.json");
    Json slid = Json::array();
    for (const auto& row : before["game"]["rows"]) {
        Json line = Json::array();
        for (size_t x = 1; x < row.size(); ++x) line.push_back(row[x]);
        line.push_back(-1);
        slid.push_back(std::move(line));
    }
    EXPECT_EQ(hammered["game"]["rows"], slid) << "the emptied column closed";
    EXPECT_EQ(hammered["game"]["score"], 0) << "the hammered piece scores nothing";
    EXPECT_EQ(hammered["player"]["hammer"], 0);
    EXPECT_EQ(ColoursOf(refreshed["game"]["rows"]), ColoursOf(hammered["game"]["rows"]));
    EXPECT_NE(refreshed["game"]["rows"], hammered["game"]["rows"]) << "the refresh swapped colours";
    ExpectWhole(refreshed["game"]["rows"]);
    EXPECT_EQ(refreshed["player"]["refresh"], 0);
    const Json record = SavedRecord(dir.Path());
    EXPECT_EQ(record["hammerNum"], 0);
    EXPECT_EQ(record["refreshNum"], 0);
    EXPECT_EQ(SavedRows(record), refreshed["game"]["rows"]);

    // A restart continues on the very board the items left.
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + "dump {dir}/continued.json\nquit\n"), std::nullopt);
    const auto continued = ReadJson(dir.Path() / "continued.json");
    EXPECT_EQ(continued["game"]["rows"], refreshed["game"]["rows"]);
    EXPECT_EQ(continued["player"]["hammer"], 0);
    EXPECT_EQ(continued["player"]["refresh"], 0);
}

TEST(ItemEndToEnd, AHammerThatLeavesNoGroupEndsTheLevel) {
    testing_support::ScratchDir dir;
    // Blue beside three greens: hammering a green leaves two, and no group.
    WriteSave(dir.Path(), SavedGame({{0}, {1, 1, 1}}, 0, 0, 1, 0));
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + R"(tap-button OnClickHammer
wait 5
tap-slot 1 1
wait 12s
dump {dir}/ended.json
quit
)"),
            std::nullopt);
    const auto ended = ReadJson(dir.Path() / "ended.json");
    // Three pieces left pay a bonus past level 1's target: the level's end passed it, and level 2 is in play.
    EXPECT_EQ(ended["panels"], Json::parse(R"(["IN_GAME"])"));
    EXPECT_EQ(ended["game"]["level"], 2);
    EXPECT_GE(ended["game"]["score"].get<int>(), 500);
    EXPECT_EQ(ended["player"]["hammer"], 0);
}

TEST(ItemEndToEnd, ItemPressesBetweenQuickTapsLeaveAWholeBoardAndTheRecordMatchesIt) {
    testing_support::ScratchDir dir;
    WriteSave(dir.Path(), SavedGame(Blocks(10, 8), 0, 1, 1, 1));
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + R"(tap-hint
tap-button OnClickRefresh
tap-hint
tap-button OnClickHammer
tap-slot 3 0
tap-hint
tap-button OnClickBrush
tap-slot 5 2
tap-hint
wait-idle
wait 1s
tap-button OnClickRefresh
wait 1
tap-hint
wait-idle
wait 1s
dump {dir}/settled.json
quit
)"),
            std::nullopt);
    const auto settled = ReadJson(dir.Path() / "settled.json");
    ExpectWhole(settled["game"]["rows"]);
    const Json record = SavedRecord(dir.Path());
    EXPECT_EQ(SavedRows(record), settled["game"]["rows"]) << "the last save holds the board on screen";
    for (const char* item : {"brush", "hammer", "refresh"}) {
        EXPECT_GE(settled["player"][item].get<int>(), 0);
        EXPECT_LE(settled["player"][item].get<int>(), 1);
    }
    EXPECT_EQ(record["brushNum"], settled["player"]["brush"]);
    EXPECT_EQ(record["hammerNum"], settled["player"]["hammer"]);
    EXPECT_EQ(record["refreshNum"], settled["player"]["refresh"]);
    EXPECT_EQ(settled["player"]["refresh"], 0) << "the refresh pressed on a resting board was used";
}

TEST(ItemEndToEnd, TheFloatingVideoOfferOnAVideoLevelGrantsItsTwoItemsOnce) {
    testing_support::ScratchDir dir;
    Json save = SavedGame(Blocks(10, 4), 0, 0, 0, 0);
    save["gameLevel"] = 5;  // 2 + 3: a video level
    WriteSave(dir.Path(), save);
    RunGame(dir.Path(), InDir(dir.Path(), std::string(kContinue) + R"(dump {dir}/offered.json
tap-button OnClickVideo
wait 1s
dump {dir}/dialog.json
tap-button onClickGetBtn
wait 2s
dump {dir}/granted.json
quit
)"),
            gemfall::AdvertMode::INSTANT);
    const auto offered = ReadJson(dir.Path() / "offered.json");
    const auto dialog = ReadJson(dir.Path() / "dialog.json");
    const auto granted = ReadJson(dir.Path() / "granted.json");
    EXPECT_TRUE(Contains(offered["buttons"], "OnClickVideo"));
    EXPECT_TRUE(Contains(dialog["panels"], "AWARD_AD"));
    EXPECT_FALSE(Contains(granted["panels"], "AWARD_AD"));
    EXPECT_FALSE(Contains(granted["buttons"], "OnClickVideo")) << "the offer is gone once taken";
    int items = 0;
    for (const char* item : {"brush", "hammer", "refresh"}) {
        EXPECT_LE(granted["player"][item].get<int>(), 1) << item;
        items += granted["player"][item].get<int>();
    }
    EXPECT_EQ(items, 2) << "two different items, one each";
    const Json record = SavedRecord(dir.Path());
    EXPECT_EQ(record["brushNum"].get<int>() + record["hammerNum"].get<int>() + record["refreshNum"].get<int>(), 2);
}
