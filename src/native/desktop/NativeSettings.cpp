/*
 * Reads one optional JSON file into settings that start out with their defaults, so a failed read
 * or parse simply leaves the default in place.
 */
#include "native/desktop/NativeSettings.h"

#include <optional>
#include <utility>

#include "platform/storage/WholeFile.h"
#include "platform/storage/StorageError.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace gemfall {

NativeSettings NativeSettings::Load(const std::filesystem::path& dir) {
    NativeSettings settings;
    const std::filesystem::path file = dir / kFileName;
    try {
        const std::optional<std::string> text = engine::ReadWholeFile(file);
        if (!text) return settings;
        const engine::Json document = engine::ParseJson(*text, file.string());
        std::string id = engine::GetString(document, "leaderboardId", file.string(), settings.leaderboardId);
        // Raised as a JSON error so that an empty id takes the same path as damaged text: a
        // warning, and the default kept.
        if (id.empty()) throw engine::JsonError(file.string() + ": \"leaderboardId\" must not be empty");
        // Assigned only after the check, so a rejected id does not reach the result.
        settings.leaderboardId = std::move(id);
    } catch (const engine::StorageError& e) {
        engine::log::Warning(std::string(e.what()) + "; using the default leaderboard id");
    } catch (const engine::JsonError& e) {
        engine::log::Warning(std::string(e.what()) + "; using the default leaderboard id");
    }
    return settings;
}

}  // namespace gemfall
