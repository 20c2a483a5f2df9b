#pragma once
// The game's only door to the native (Java) side: splash screen, game-service
// sign-in and leaderboards, rating prompt and store page, adverts, remote
// configuration. Calls go out synchronously through a NativeBackend; answers
// come back as messages posted from any thread and handled on the main thread
// between frames, where they complete the callback the matching request left
// in its slot.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/NativeArg.h"
#include "native/NativeBackend.h"
#include "native/desktop/NativeSettings.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"
#include "services/StdCallback.h"

namespace gemfall {

class NativeCtrl : public engine::SingleInstance<NativeCtrl> {
    GEMFALL_COMPONENT(NativeCtrl, engine::Component)
public:
    static constexpr std::string_view PATH_APP_EXPORT = "game/marblecove/gemfall/AppExport";

    // The messages of the native side.
    static constexpr std::string_view MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT = "AppLeaderboardsSubmitSocreResult";
    static constexpr std::string_view MSG_LEADERBOARDS_SHOW_RESULT = "AppLeaderboardsShowResult";
    static constexpr std::string_view MSG_LEADERBOARDS_SHOW_SPECIFIC_RESULT = "AppLeaderboardsShowSpecificResult";
    static constexpr std::string_view MSG_ADVERT_SHOW_RESULT = "AppAdvertShowResult";
    static constexpr std::string_view MSG_RATING_OPEN_GAME_UI = "AppRatingOpenGameUI";

    // The backend of every NativeCtrl created from now on (set it before the
    // scene loads); none gives each its own DesktopNative.
    static void UseBackend(std::shared_ptr<NativeBackend> backend);
    // Any thread: hands a message to the main thread, where the scene
    // delivers it to Instance() at the start of the next frame.
    static void PostNativeMessage(std::string name, std::string arg);

    // Java method name and JNI signature, in the order the table is filled.
    std::vector<std::pair<std::string, std::string>> andMethodSig;
    // One pending callback per kind of request: the latest request's (none
    // included); a result message takes it out, then calls it.
    StdCallback leaderboardsSubmitScoreCallback;
    StdCallback leaderboardsShowCallback;
    StdCallback leaderboardsShowSpecificCallback;
    StdCallback advertShowCallback;

    // The game's leaderboard on the game service: NativeSettings of the data
    // directory, read at creation.
    const std::string& LeaderBoardId() const noexcept { return settings_.leaderboardId; }
    // The backend in use; valid from creation on.
    NativeBackend& Backend() const { return *backend_; }

    // --- requests ---
    void HideSplashView();
    void GooglePlayGamesSetup(bool isLogin);
    void LeaderboardsSubmitScore(std::string key, int score, StdCallback callback);
    void LeaderboardsShow(StdCallback callback);
    void LeaderboardsShowSpecific(std::string key, StdCallback callback);
    void OpenRating(bool isAuto);
    void OpenAppStore();
    void RatingResult(int startCount);
    // Completes with an advert status code (Advert) when AppAdvertShowResult arrives.
    void AdsShowAdvert(std::string key, StdCallback callback);
    int AdsGetBannerHeight();
    // JSON text, or empty text when there is none.
    std::string GetGameConfig();

    // --- messages ---
    // Delivers one message; an unknown name is logged and dropped.
    void OnNativeMessage(std::string_view name, const std::string& arg);
    void AppLeaderboardsSubmitSocreResult(const std::string& arg);
    void AppLeaderboardsShowResult(const std::string& arg);
    void AppLeaderboardsShowSpecificResult(const std::string& arg);
    // `code` is a decimal integer; any other text completes with ADVERT_STATUS_ERROR and a warning.
    void AppAdvertShowResult(const std::string& code);
    // Emits "eventUIOpenRating" with no argument map.
    void AppRatingOpenGameUI(const std::string& arg);

    // --- calls of a static method of PATH_APP_EXPORT; `name` must be in andMethodSig ---
    void InvokeVoid(std::string_view name, const NativeArgs& args = {});
    bool InvokeBool(std::string_view name, const NativeArgs& args = {});
    std::int32_t InvokeInt(std::string_view name, const NativeArgs& args = {});
    float InvokeFloat(std::string_view name, const NativeArgs& args = {});
    std::string InvokeString(std::string_view name, const NativeArgs& args = {});

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Writes the debug line; throws std::invalid_argument for a name not in the table.
    std::string_view Prepare(std::string_view kind, std::string_view name) const;

    std::shared_ptr<NativeBackend> backend_;
    NativeSettings settings_;
};

}  // namespace gemfall
