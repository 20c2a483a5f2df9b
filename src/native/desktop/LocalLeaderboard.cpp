/*
 * Keeps the boards in memory and mirrors the whole map to one JSON file. The constructor fills the
 * map through Load, and each Submit changes it and then rewrites the file in full, so the file
 * follows memory and is not read again. Damaged content is set aside under a free name before
 * anything can be written in its place.
 */
#include "native/desktop/LocalLeaderboard.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "common/RecordLimits.h"
#include "platform/storage/WholeFile.h"
#include "platform/storage/StorageError.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"
#include "services/RangedRead.h"

namespace gemfall {

namespace {
namespace fs = std::filesystem;

// A score is whatever Submit takes, as the game service would keep it; a moment is a calendar one.
constexpr IntRange kScores{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
constexpr IntRange kFileTimes{RecordLimits::kFirstFileTime, RecordLimits::kLastFileTime};

// UTC, zero-padded from the year down to the second, so the names of files set aside sort by age.
std::string TimeStamp() {
    const engine::CalendarDate d = engine::CalendarFromFileTime(engine::WallClock::NowUtcFileTime());
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

LocalLeaderboard::Board ReadBoard(const engine::Json& json, const std::string& context) {
    LocalLeaderboard::Board board;
    board.best = static_cast<int>(ReadClamped(json, "best", context, kScores));
    for (const auto& entry : engine::GetArray(json, "recent", context))
        board.recent.push_back({static_cast<int>(ReadClamped(entry, "score", context, kScores)),
                                ReadClamped(entry, "time", context, kFileTimes)});
    // Keeps the tail, since new entries are appended: 13 read with a limit of 10 drops the first
    // 3. Times are not compared, the order is that of the file.
    if (board.recent.size() > LocalLeaderboard::kRecentCount)
        board.recent.erase(board.recent.begin(),
                           board.recent.end() - static_cast<std::ptrdiff_t>(LocalLeaderboard::kRecentCount));
    return board;
}
}  // namespace

LocalLeaderboard::LocalLeaderboard(fs::path file) : file_(std::move(file)) {
    Load();
}

void LocalLeaderboard::Load() {
    const std::optional<std::string> text = engine::ReadWholeFile(file_);
    if (!text) return;
    // Filled apart from boards_, so an error halfway leaves no half-read boards behind.
    std::map<std::string, Board, std::less<>> boards;
    try {
        const engine::Json document = engine::ParseJson(*text, file_.string());
        for (const auto& [key, json] : engine::GetObject(document, "boards", file_.string()).items())
            boards.emplace(key, ReadBoard(json, file_.string() + ": board \"" + key + "\""));
    } catch (const engine::JsonError& e) {
        // Moved aside rather than overwritten by the next submission.
        const std::string base = file_.string() + ".damaged-" + TimeStamp();
        fs::path aside = base;
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling link counts as a taken name.
        // The suffix grows -1, -2 and so on until a name is free.
        for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
        fs::rename(file_, aside, ec);
        // Thrown out of the constructor: with no object there is no Submit that could overwrite
        // the damaged file.
        if (ec)
            throw engine::StorageError(std::string(e.what()) + "; cannot move it aside to " + aside.string() + ": " +
                                       ec.message());
        engine::log::Warning(std::string(e.what()) + "; moved it to " + aside.string() +
                             " and started an empty leaderboard");
        return;
    }
    boards_ = std::move(boards);
}

void LocalLeaderboard::Submit(std::string_view key, int score) {
    auto [it, added] = boards_.try_emplace(std::string(key));
    Board& board = it->second;
    // A first score is taken as it is: -5 on a new key gives -5, where a comparison with the
    // default best of 0 would give 0.
    board.best = added ? score : std::max(board.best, score);
    board.recent.push_back({score, engine::WallClock::NowUtcFileTime()});
    if (board.recent.size() > kRecentCount) board.recent.erase(board.recent.begin());
    Write();
}

// The pointer stays valid over later submissions, since map nodes do not move, but the board it
// shows changes with them.
const LocalLeaderboard::Board* LocalLeaderboard::Find(std::string_view key) const {
    const auto it = boards_.find(key);
    return it != boards_.end() ? &it->second : nullptr;
}

void LocalLeaderboard::Write() const {
    engine::Json boards = engine::Json::object();
    for (const auto& [key, board] : boards_) {
        engine::Json recent = engine::Json::array();
        for (const Entry& e : board.recent) recent.push_back({{"score", e.score}, {"time", e.time}});
        boards[key] = {{"best", board.best}, {"recent", std::move(recent)}};
    }
    engine::WriteFileAtomically(file_, engine::Json{{"boards", std::move(boards)}}.dump(2) + "\n");
}

}  // namespace gemfall
