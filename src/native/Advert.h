#pragma once
// Advert placements as awaitable requests to the native side: a key goes out,
// a status code comes back. The start and end of each request are announced
// on the event bus ("eventAdvertLock", "eventAdvertUnlock").
#include <string>
#include <string_view>

#include "platform/async/Task.h"

namespace gemfall {

class Advert {
public:
    static constexpr int ADVERT_STATUS_OK = 1;       // ran to its end: a rewarded caller grants the reward
    static constexpr int ADVERT_STATUS_NO_AD = 2;    // none available
    static constexpr int ADVERT_STATUS_SKIP = 3;     // the player closed the video before its end
    static constexpr int ADVERT_STATUS_PLAYING = 4;  // one is already playing
    static constexpr int ADVERT_STATUS_ERROR = 5;    // it failed

    static constexpr std::string_view ADVERT_EVENT_SHOW_BANNER = "advert_event_show_banner";
    static constexpr std::string_view ADVERT_EVENT_HIDE_BANNER = "advert_event_hide_banner";
    static constexpr std::string_view ADVERT_EVENT_BACK_HOME = "advert_event_back_home";
    static constexpr std::string_view ADVERT_EVENT_SIGN_IN_DOUBLE = "advert_event_sign_in_double";
    static constexpr std::string_view ADVERT_EVENT_MISSION_END = "advert_event_mission_end";
    static constexpr std::string_view ADVERT_EVENT_MISSION_END_DOUBLE = "advert_event_mission_end_double";
    static constexpr std::string_view ADVERT_EVENT_FAIL_REVIVE = "advert_event_fail_revive";
    static constexpr std::string_view ADVERT_EVENT_FAIL_GET_STAR = "advert_event_fail_get_star";
    static constexpr std::string_view ADVERT_EVENT_GAME_END = "advert_event_game_over";
    static constexpr std::string_view ADVERT_EVENT_GAME_END_DOUBLE = "advert_event_game_over_double";

    // Whether the caller of `key` reads the status (a video for a reward);
    // every other key is answered but its status ignored.
    static bool IsRewarded(std::string_view key) noexcept;

    // The single instance, made on first access; it holds no state.
    static Advert& Instance();

    // Completes with the status code the native side answers for `key`, and
    // resumes inside that answer's delivery. Without a NativeCtrl it fails at
    // once with engine::MissingArgumentError naming "thisArg", after
    // "eventAdvertLock" and without "eventAdvertUnlock". A newer request takes
    // over the answer: this one is then abandoned and never resumes.
    engine::Task<int> ShowAdvert(std::string key);

private:
    Advert() = default;
};

}  // namespace gemfall
