#pragma once
// Saving and loading by kind of data: the player record to and from the
// key-value store, the two shipped configuration texts into GameLevelInfo.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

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

    // Who reads a shipped configuration text: GAME_LEVEL and GAME_GUIDE are read by the board's level table,
    // which registers its readers when the program starts. `source` names the file for messages.
    using ConfigReader = std::function<void(std::string_view text, std::string_view source)>;
    void SetConfigReader(DATA dataType, ConfigReader reader);

    // Save(USER) calls so far in this process; how often a change saved is observable without a fake store.
    std::uint64_t UserSaveCount() const noexcept { return userSaveCount; }

    // Called with the record's text after each save of it reaches the store; none by default. For tools and
    // tests that follow every save of a run (a stop can fall between any two).
    using UserSaveObserver = std::function<void(std::string_view record)>;
    void SetUserSaveObserver(UserSaveObserver observer) { userSaveObserver = std::move(observer); }

    // While one lives, Save(USER) only notes that the record changed; the outermost one saves once at its end
    // when anything did. For a change of stars or items and the change of state that pays for it: written in
    // one save, a stop between the two can neither pay twice nor lose the payment.
    class OneSave {
    public:
        OneSave() noexcept;
        ~OneSave();
        OneSave(const OneSave&) = delete;
        OneSave& operator=(const OneSave&) = delete;
    };

private:
    JsonUtil() = default;

    void WriteUser();
    void LoadConfig(const ConfigReader& reader, std::string_view resource);

    std::uint64_t userSaveCount = 0;
    UserSaveObserver userSaveObserver;
    ConfigReader levelReader;
    ConfigReader guideReader;
    int openSaves = 0;
    bool savePending = false;
};

}  // namespace gemfall
