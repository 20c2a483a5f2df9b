#pragma once
// Saving and loading by kind of data: the player record to and from the
// key-value store, the two shipped configuration texts into GameLevelInfo.
#include <cstdint>
#include <string_view>

namespace gemfall {

enum class DATA : int { USER = 0, GAME_LEVEL = 1, GAME_GUIDE = 2 };

class JsonUtil {
public:
    // Key of the player record in the key-value store.
    static constexpr std::string_view USER_DATA_KEY = "userData";

    // The one instance, made on first use.
    static JsonUtil& Instance();

    // USER: UserData::Instance().SaveGameData(), then its compact JSON under USER_DATA_KEY. A store that
    // cannot be written logs a warning and keeps the text for its next write. Other kinds: a debug line only.
    void Save(DATA dataType);
    // USER: the stored record becomes UserData::Instance(); none stored clears the instance. A stored text that
    // is no record is copied to "userData.damaged-YYYYMMDD-HHMMSS.json" (UTC) beside the store, a warning names
    // the reason, and a new record starts.
    // GAME_LEVEL / GAME_GUIDE: the shipped "Config/GameLevel" / "Config/GuideMap" into GameLevelInfo; throws
    // engine::ResourceError when the text is missing, engine::JsonError when it is malformed.
    // Other kinds: a debug line only.
    void Load(DATA dataType);

    // Save(USER) calls so far in this process; how often a change saved is observable without a fake store.
    std::uint64_t UserSaveCount() const noexcept { return userSaveCount; }

private:
    JsonUtil() = default;

    std::uint64_t userSaveCount = 0;
};

}  // namespace gemfall
