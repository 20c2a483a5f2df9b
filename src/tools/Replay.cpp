/*
 * Plays a described board from start to end. Read checks the complete document and turns it into
 * plain values before anything is played; Replay then sets up the random source and the level
 * table, lays the board and taps in document order, each tap acting on the board the previous one
 * left. Input faults all travel as ReplayInputError, which RunReplayTool turns into the message
 * and exit status.
 */
#include "tools/Replay.h"

#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "tools/BoardSession.h"
#include "board/GameLevelInfo.h"
#include "platform/audio/Audio.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"

namespace gemfall::tools {
namespace {

// Bounds both sides, so the cell count stays at 40000 or less and the product used for the
// threshold limit fits an int.
constexpr int kMaxSide = 200;

struct Document {
    BoardSession::Settings settings;
    BoardSession::Cells board;
    std::vector<SlotCoord> taps;
    std::optional<std::uint64_t> seed;
};

[[noreturn]] void Fail(const std::string& what) { throw ReplayInputError(what); }

// Checks presence, then type, then range, so the message names the first thing wrong. The value is
// held as long long until the range is known: 3000000000 is reported as it was written instead of
// being narrowed first.
int ReadCount(const engine::Json& doc, const char* name, int min, int max) {
    const auto it = doc.find(name);
    if (it == doc.end()) Fail(std::string("\"") + name + "\" is missing");
    if (!it->is_number_integer()) Fail(std::string("\"") + name + "\" must be an integer");
    const auto v = it->get<long long>();
    if (v < min || v > max)
        Fail(std::string("\"") + name + "\" is " + std::to_string(v) + "; it must be " + std::to_string(min) + " to " +
             std::to_string(max));
    return static_cast<int>(v);
}

// The three counts are read first because the board's shape and the taps' range are checked
// against them.
Document Read(std::istream& in) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::Json doc;
    try {
        // A parse error is rethrown as ReplayInputError, otherwise RunReplayTool would not catch
        // it.
        doc = engine::ParseJson(text, "input");
    } catch (const engine::JsonError& e) {
        Fail(std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object()) Fail("the input must be one JSON object");
    Document d;
    d.settings.xCount = ReadCount(doc, "xCount", 1, kMaxSide);
    d.settings.yCount = ReadCount(doc, "yCount", 1, kMaxSide);
    // The upper limit is the number of slots, so a 10 x 10 board accepts 1 to 100.
    d.settings.threshold = ReadCount(doc, "threshold", 1, d.settings.xCount * d.settings.yCount);

    const auto board = doc.find("board");
    if (board == doc.end() || !board->is_array()) Fail("\"board\" must be an array of rows, bottom row first");
    // BoardSession::Lay leaves the shape and colour checks to its caller; this loop and the row
    // checks below provide them.
    if (static_cast<int>(board->size()) != d.settings.yCount)
        Fail("\"board\" has " + std::to_string(board->size()) + " rows; yCount is " +
             std::to_string(d.settings.yCount));
    for (size_t y = 0; y < board->size(); ++y) {
        const auto& row = (*board)[y];
        if (!row.is_array()) Fail("board row " + std::to_string(y) + " is not an array");
        if (static_cast<int>(row.size()) != d.settings.xCount)
            Fail("board row " + std::to_string(y) + " has " + std::to_string(row.size()) + " entries; xCount is " +
                 std::to_string(d.settings.xCount));
        auto& cells = d.board.emplace_back();
        for (size_t x = 0; x < row.size(); ++x) {
            const auto& v = row[x];
            // The type test must stand first: reading a number from a string would throw a JSON
            // error, not ReplayInputError.
            if (!v.is_number_integer() || v.get<long long>() < -1 || v.get<long long>() > 4)
                Fail("board row " + std::to_string(y) + ", column " + std::to_string(x) + ": " + v.dump() +
                     " is not a colour (0 to 4) or -1 for empty");
            cells.push_back(v.get<int>());
        }
    }

    const auto taps = doc.find("taps");
    if (taps == doc.end() || !taps->is_array()) Fail("\"taps\" must be an array of [x, y] pairs");
    for (size_t i = 0; i < taps->size(); ++i) {
        const auto& t = (*taps)[i];
        // The size is tested before t[0] and t[1] are read, so a short array never gets indexed.
        if (!t.is_array() || t.size() != 2 || !t[0].is_number_integer() || !t[1].is_number_integer())
            Fail("tap " + std::to_string(i) + " must be [x, y] with two integers, not " + t.dump());
        const auto x = t[0].get<long long>();
        const auto y = t[1].get<long long>();
        // Compared as long long, so the narrowing below cannot change a value. Only the position
        // matters here; a tap on an empty slot is accepted and yields an empty group.
        if (x < 0 || x >= d.settings.xCount || y < 0 || y >= d.settings.yCount)
            Fail("tap " + std::to_string(i) + " [" + std::to_string(x) + ", " + std::to_string(y) +
                 "] is outside the " + std::to_string(d.settings.xCount) + " x " +
                 std::to_string(d.settings.yCount) + " board");
        d.taps.push_back({static_cast<int>(x), static_cast<int>(y)});
    }

    if (const auto seed = doc.find("seed"); seed != doc.end()) {
        // A parsed 5 is unsigned, while -5 and 5.0 are not and are refused. A document without the
        // key leaves the seed unset, which makes Replay use the clock.
        if (!seed->is_number_unsigned()) Fail("\"seed\" must be a non-negative integer");
        d.seed = seed->get<std::uint64_t>();
    }
    return d;
}

// Starting from an explicit array makes an empty list come out as [] and not as null. The order of
// the coordinates is kept.
engine::OrderedJson Coords(const std::vector<SlotCoord>& coords) {
    engine::OrderedJson out = engine::OrderedJson::array();
    for (const auto& c : coords) out.push_back({c.x, c.y});
    return out;
}

}  // namespace

void Replay(std::istream& in, std::ostream& out) {
    // Comes before the shared services are touched and before any output, so bad input changes
    // neither.
    const Document doc = Read(in);
    // Done before the session is built, so that every random draw during its setup and the taps
    // follows the given seed.
    if (doc.seed)
        engine::RandomService::Seed(*doc.seed);
    else
        engine::RandomService::UseClock();
    // Targets play no part in the rules replayed here: target 0 for level 1, and so for every level.
    if (!GameLevelInfo::Instance().LevelInfo()) GameLevelInfo::Instance().LoadLevelInfo(R"({"1": 0})", "replay");

    BoardSession session(doc.settings);
    session.Lay(doc.board);
    // The loop does not stop at a game over; later taps still go to the session and get their own
    // lines.
    for (const auto& tap : doc.taps) {
        const auto r = session.Tap(tap);
        // The ordered type keeps keys as inserted, so the order of these assignments is the order
        // in the output line.
        engine::OrderedJson line;
        line["tap"] = {tap.x, tap.y};
        line["group"] = Coords(r.group);
        line["score"] = r.score;
        line["total"] = r.total;
        // Null says that nothing was eliminated, which keeps it apart from any number the merge
        // may answer.
        line["merge"] = r.merge ? engine::OrderedJson(*r.merge) : engine::OrderedJson(nullptr);
        line["board"] = r.board;
        line["gameOver"] = r.gameOver;
        out << line.dump() << '\n';
        // The reward gets its own line after the tap's, whose board and total show the state
        // before the run.
        if (r.reward) {
            engine::OrderedJson reward;
            reward["removed"] = Coords(r.reward->removed);
            reward["costs"] = r.reward->costs;
            reward["remaining"] = r.reward->remaining;
            reward["transferred"] = r.reward->transferred;
            engine::OrderedJson rewardLine;
            rewardLine["reward"] = std::move(reward);
            out << rewardLine.dump() << '\n';
        }
    }
    out.flush();
}

int RunReplayTool(std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        Replay(in, out);
        return 0;
    } catch (const ReplayInputError& e) {
        // Only input faults end here; other exceptions pass on to the caller.
        err << "gemfall-replay: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace gemfall::tools
