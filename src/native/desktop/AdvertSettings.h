#pragma once
// How the desktop answers rewarded adverts, from "advert-settings.json" in the
// data directory ({"mode": "video" | "instant" | "none"}), which the command
// line may override.
#include <filesystem>
#include <optional>
#include <string_view>

namespace gemfall {

enum class AdvertMode {
    VIDEO,    // a simulated video the player can watch to its end or skip
    INSTANT,  // answered ADVERT_STATUS_OK at once
    NONE,     // answered ADVERT_STATUS_NO_AD at once
};

struct AdvertSettings {
    static constexpr std::string_view kFileName = "advert-settings.json";
    static constexpr AdvertMode kDefaultMode = AdvertMode::VIDEO;

    AdvertMode mode = kDefaultMode;

    // "video", "instant" or "none"; nullopt for anything else.
    static std::optional<AdvertMode> ParseMode(std::string_view name) noexcept;
    static std::string_view ModeName(AdvertMode mode) noexcept;

    // The settings in `dir`. A missing file or member gives the default; an
    // unreadable or damaged file, or an unknown mode, the default with a warning.
    static AdvertSettings Load(const std::filesystem::path& dir);
    // `override` when given (the command line's choice), else Load(dir).
    static AdvertSettings Resolve(const std::filesystem::path& dir, std::optional<AdvertMode> override);
};

}  // namespace gemfall
