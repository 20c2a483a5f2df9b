#pragma once
// Deployment settings of the native side, read from the optional file
// "native.json" in the data directory: {"leaderboardId": "..."}.
#include <filesystem>
#include <string>
#include <string_view>

namespace gemfall {

struct NativeSettings {
    static constexpr std::string_view kFileName = "native.json";
    static constexpr std::string_view kDefaultLeaderboardId = "CgkI9fGm3-kZEAIQAQ";

    std::string leaderboardId{kDefaultLeaderboardId};

    // The settings in `dir`. A missing file or member gives the default; an
    // unreadable or damaged file, or a leaderboard id that is not a non-empty
    // text, gives the default with a warning.
    static NativeSettings Load(const std::filesystem::path& dir);
};

}  // namespace gemfall
