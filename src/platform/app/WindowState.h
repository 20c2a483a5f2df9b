#pragma once
// Where the window was and how large, and whether it filled the screen: kept
// in the data directory between runs ("window.json"), written atomically
// like the record. A damaged or unreadable file is ignored with a warning;
// the window then opens at its default size.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct WindowState {
    // The windowed size and position (kept while fullscreen, for the way back).
    int width = 540;
    int height = 960;
    std::optional<int> x, y;  // none: centred
    bool fullscreen = false;

    static constexpr int MIN_SIDE = 120;
    static constexpr int MAX_SIDE = 16384;

    // The state in `file`; none when it does not exist or cannot be used,
    // with the reason in `warning` for a file that exists.
    static std::optional<WindowState> Load(const std::filesystem::path& file, std::string* warning = nullptr);
    // Throws StorageError naming the file and the reason.
    void Save(const std::filesystem::path& file) const;

    bool operator==(const WindowState&) const = default;
};

}  // namespace engine
