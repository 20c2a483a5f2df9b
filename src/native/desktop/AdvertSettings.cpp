/*
 * Settles how desktop adverts behave: an explicit override wins, otherwise the mode comes from a
 * JSON file. Load starts from the default and replaces it only after the text has been read,
 * parsed and matched, so a handled failure on the way leaves the default standing.
 */
#include "native/desktop/AdvertSettings.h"

#include <array>
#include <string>
#include <utility>

#include "platform/storage/StorageError.h"
#include "platform/storage/WholeFile.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

namespace gemfall {

namespace {

// Serves both directions, name to mode and back. A new mode needs a row here and a mention in the
// error text of Load.
constexpr std::array<std::pair<std::string_view, AdvertMode>, 3> kModes{{
    {"video", AdvertMode::VIDEO},
    {"instant", AdvertMode::INSTANT},
    {"none", AdvertMode::NONE},
}};

}  // namespace

// The match is exact, so "Video" gives nullopt.
std::optional<AdvertMode> AdvertSettings::ParseMode(std::string_view name) noexcept {
    for (const auto& [text, mode] : kModes)
        if (text == name) return mode;
    return std::nullopt;
}

std::string_view AdvertSettings::ModeName(AdvertMode mode) noexcept {
    for (const auto& [text, m] : kModes)
        if (m == mode) return text;
    return "video";
}

AdvertSettings AdvertSettings::Load(const std::filesystem::path& dir) {
    AdvertSettings settings;
    const std::filesystem::path file = dir / kFileName;
    const std::string fallback = "; adverts are shown as \"" + std::string(ModeName(kDefaultMode)) + "\"";
    try {
        const std::optional<std::string> text = engine::ReadWholeFile(file);
        // A missing file is normal and gives no warning.
        if (!text) return settings;
        const engine::Json document = engine::ParseJson(*text, file.string());
        const std::string name =
            engine::GetString(document, "mode", file.string(), std::string(ModeName(kDefaultMode)));
        const std::optional<AdvertMode> mode = ParseMode(name);
        // Thrown to reach the handler below, which adds the fallback text.
        if (!mode) throw engine::JsonError(file.string() + ": \"mode\" must be \"video\", \"instant\" or \"none\"");
        settings.mode = *mode;
    } catch (const engine::StorageError& e) {
        engine::log::Warning(e.what() + fallback);
    } catch (const engine::JsonError& e) {
        engine::log::Warning(e.what() + fallback);
    }
    return settings;
}

AdvertSettings AdvertSettings::Resolve(const std::filesystem::path& dir, std::optional<AdvertMode> override) {
    // The file is not opened, so a damaged one goes unreported.
    if (override) return AdvertSettings{*override};
    return Load(dir);
}

}  // namespace gemfall
