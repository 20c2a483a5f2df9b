#pragma once
// The desktop's stand-in for the game service's leaderboards: one JSON file
// ("leaderboard.json" in the data directory) with, per leaderboard key, the
// best score and the latest submissions.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gemfall {

class LocalLeaderboard {
public:
    static constexpr std::string_view kFileName = "leaderboard.json";
    static constexpr std::size_t kRecentCount = 10;

    struct Entry {
        int score = 0;
        std::int64_t time = 0;  // UTC file time of the submission
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Board {
        int best = 0;
        std::vector<Entry> recent;  // oldest first, at most kRecentCount
    };

    // Reads `file` at once: missing is empty; damaged (not the expected JSON)
    // is moved aside to "<file>.damaged-<n>" with a warning, and the board
    // starts empty. A score beyond an int or a time outside the calendar
    // (RecordLimits) is brought to the nearest bound with a warning.
    // Throws engine::StorageError when it cannot be read or moved.
    explicit LocalLeaderboard(std::filesystem::path file);

    // Records a submission and writes the file atomically before it returns;
    // throws engine::StorageError when the write fails (the change stays in memory).
    void Submit(std::string_view key, int score);

    // Nullptr for a key with no submission yet.
    const Board* Find(std::string_view key) const;
    const std::map<std::string, Board, std::less<>>& Boards() const noexcept { return boards_; }
    const std::filesystem::path& Path() const noexcept { return file_; }

private:
    void Load();
    void Write() const;

    std::filesystem::path file_;
    std::map<std::string, Board, std::less<>> boards_;
};

}  // namespace gemfall
