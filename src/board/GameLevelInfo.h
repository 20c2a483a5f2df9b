#pragma once
// The level table (each level's cumulative target score) and the tutorial
// boards, both read from shipped JSON text once at start and read-only after.
#include <optional>
#include <string_view>

#include "platform/util/Json.h"

namespace gemfall {

class GameLevelInfo {
public:
    // The one instance, made on first use.
    static GameLevelInfo& Instance();

    // Parse and check a document: an object whose member names are level
    // numbers ("1", "2", ... no sign, no leading zeros). Level table values are
    // integer targets >= 0, for levels 1 to N without a gap, never falling
    // (cumulative); guide map values are non-empty arrays of equally long rows
    // of colour indices 0..4 or -1 (empty), bottom row first.
    // Throw engine::JsonError naming `sourceName`, the line and the member; on
    // a throw the previous document stays.
    void LoadLevelInfo(std::string_view text, std::string_view sourceName = "Config/GameLevel");
    void LoadGuideMap(std::string_view text, std::string_view sourceName = "Config/GuideMap");

    // None until loaded.
    const std::optional<engine::Json>& LevelInfo() const noexcept { return levelInfo; }
    const std::optional<engine::Json>& GuideMap() const noexcept { return guideMap; }

    // The target of `level`; 0 (and a debug line) when the table has no such level.
    int GetGameLevelInfo(int level) const;
    // The tutorial board of `level` while fewer than `level` tutorial levels
    // are finished (`guideStep`) and the maps reach that far; else none. The
    // pointer lives as long as the loaded maps.
    const engine::Json* GetGuideMap(int guideStep, int level) const;

    // Forgets both documents (tests).
    void Clear() noexcept;

private:
    GameLevelInfo() = default;

    std::optional<engine::Json> levelInfo;
    std::optional<engine::Json> guideMap;
};

}  // namespace gemfall
