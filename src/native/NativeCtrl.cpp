/*
 * Sends the game's requests to one backend and turns the messages that come back into callback
 * completions. A request stores its callback in the slot of its kind, then calls the backend by
 * method name, with the signature Prepare finds in the table filled by Awake. An answer enters
 * through PostNativeMessage, waits in the main-thread queue and reaches OnNativeMessage, which
 * picks a handler by name. Most handlers empty a slot and run what it held; the rating one emits
 * an event instead. Slots, table and backend pointer have no lock, so everything except
 * PostNativeMessage belongs to the main thread.
 */
#include "native/NativeCtrl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "native/Advert.h"
#include "native/desktop/DesktopNative.h"
#include "platform/content/Registry.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/storage/DataDir.h"
#include "platform/util/Log.h"
#include "services/Events.h"
#include "services/GameUtils.h"

namespace gemfall {

namespace {

// Read once in each Awake, so replacing it leaves an existing NativeCtrl on the backend it already
// holds and shares.
std::shared_ptr<NativeBackend> g_backend;  // main thread, like the scene

// Each signature has to agree with the arguments its request method passes:
// leaderboardsSubmitScore takes a String and an int and returns void. The count must follow the
// number of rows, since too small a count does not compile and too large a one adds rows with
// empty names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kMethodSignatures = {{
    {"hideSplashView", "()V"},
    {"googlePlayGamesSetup", "(Z)V"},
    {"leaderboardsSubmitScore", "(Ljava/lang/String;I)V"},
    {"leaderboardsShow", "()V"},
    {"leaderboardsShowSpecific", "(Ljava/lang/String;)V"},
    {"openRating", "(Z)V"},
    {"openAppStore", "()V"},
    {"ratingResult", "(I)V"},
    {"adsShowAdvert", "(Ljava/lang/String;)V"},
    {"adsGetBannerHeight", "()I"},
    {"getGameConfig", "()Ljava/lang/String;"},
}};

using MessageHandler = void (NativeCtrl::*)(const std::string&);
// Handlers are called through one member pointer type, so each takes the message text even when it
// ignores it.
constexpr std::array<std::pair<std::string_view, MessageHandler>, 5> kMessages = {{
    {NativeCtrl::MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT, &NativeCtrl::AppLeaderboardsSubmitSocreResult},
    {NativeCtrl::MSG_LEADERBOARDS_SHOW_RESULT, &NativeCtrl::AppLeaderboardsShowResult},
    {NativeCtrl::MSG_LEADERBOARDS_SHOW_SPECIFIC_RESULT, &NativeCtrl::AppLeaderboardsShowSpecificResult},
    {NativeCtrl::MSG_ADVERT_SHOW_RESULT, &NativeCtrl::AppAdvertShowResult},
    {NativeCtrl::MSG_RATING_OPEN_GAME_UI, &NativeCtrl::AppRatingOpenGameUI},
}};

// Taken out of its slot before the call: the flow that resumes inside it may
// make the next request of the same kind.
void Complete(StdCallback& slot, int result) {
    // A repeated result message finds the slot already null, so the callback of one request runs
    // at most once.
    GameUtils::InvokeStdCallback<int>(std::exchange(slot, nullptr), {}, result);
}

// A decimal integer, with optional sign and surrounding blanks.
std::optional<int> ParseDecimal(std::string_view text) {
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars does not accept a leading plus, so it is dropped here, but only before a digit: "
    // +7 " gives 7, while "+-7" keeps its plus and is refused.
    if (text.size() > 1 && text[0] == '+' && std::isdigit(static_cast<unsigned char>(text[1]))) text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must take up the whole text: "12a" stops at the letter and is refused, as are
    // blank text and values that do not fit an int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Null is allowed and brings back the DesktopNative default for instances created later.
void NativeCtrl::UseBackend(std::shared_ptr<NativeBackend> backend) {
    g_backend = std::move(backend);
}

// The closure owns both strings, so nothing of the caller's has to outlive the call. Instance() is
// asked when the closure runs, not when it is posted, so a message that outlives its NativeCtrl
// goes to the current one or is dropped with a warning.
void NativeCtrl::PostNativeMessage(std::string name, std::string arg) {
    engine::MainThreadQueue::Post([name = std::move(name), arg = std::move(arg)] {
        if (const auto ctrl = Instance())
            ctrl->OnNativeMessage(name, arg);
        else
            engine::log::Warning("native message " + name + " dropped: there is no NativeCtrl");
    });
}

void NativeCtrl::Awake() {
    andMethodSig.assign(kMethodSignatures.begin(), kMethodSignatures.end());
    backend_ = g_backend ? g_backend : std::make_shared<DesktopNative>();
    try {
        settings_ = NativeSettings::Load(engine::DataDir());
    } catch (const std::exception& e) {  // no data directory at all
        // The assignment did not take place, so settings_ still has its initial values and
        // creation goes on.
        engine::log::Warning(std::string(e.what()) + "; using the default native settings");
    }
    // Has to stay last: this is the first native call, and it needs both the signature table and
    // the backend set above.
    GooglePlayGamesSetup(false);
}

void NativeCtrl::OnDestroy() {
    // Dropped uncalled: the flows waiting on them are abandoned.
    leaderboardsSubmitScoreCallback = nullptr;
    leaderboardsShowCallback = nullptr;
    leaderboardsShowSpecificCallback = nullptr;
    advertShowCallback = nullptr;
}

// --- requests ---

void NativeCtrl::HideSplashView() {
    InvokeVoid("hideSplashView");
}

void NativeCtrl::GooglePlayGamesSetup(bool isLogin) {
    // The C++ type of each value in the braces picks its JNI slot, so the flag must stay a bool to
    // match the Z of the signature.
    InvokeVoid("googlePlayGamesSetup", {isLogin});
}

// The callback is stored before the call, so a backend that answers during the call finds it. A
// second request made before the first is answered replaces the earlier callback, which then never
// runs. The other requests with a callback work the same way.
void NativeCtrl::LeaderboardsSubmitScore(std::string key, int score, StdCallback callback) {
    leaderboardsSubmitScoreCallback = std::move(callback);
    InvokeVoid("leaderboardsSubmitScore", {std::move(key), score});
}

void NativeCtrl::LeaderboardsShow(StdCallback callback) {
    leaderboardsShowCallback = std::move(callback);
    InvokeVoid("leaderboardsShow");
}

void NativeCtrl::LeaderboardsShowSpecific(std::string key, StdCallback callback) {
    leaderboardsShowSpecificCallback = std::move(callback);
    InvokeVoid("leaderboardsShowSpecific", {std::move(key)});
}

void NativeCtrl::OpenRating(bool isAuto) {
    InvokeVoid("openRating", {isAuto});
}

void NativeCtrl::OpenAppStore() {
    InvokeVoid("openAppStore");
}

void NativeCtrl::RatingResult(int startCount) {
    InvokeVoid("ratingResult", {startCount});
}

void NativeCtrl::AdsShowAdvert(std::string key, StdCallback callback) {
    advertShowCallback = std::move(callback);
    InvokeVoid("adsShowAdvert", {std::move(key)});
}

// The answer is the return value, so no slot or message takes part; GetGameConfig works the same
// way.
int NativeCtrl::AdsGetBannerHeight() {
    return InvokeInt("adsGetBannerHeight");
}

std::string NativeCtrl::GetGameConfig() {
    return InvokeString("getGameConfig");
}

// --- messages ---

void NativeCtrl::OnNativeMessage(std::string_view name, const std::string& arg) {
    const auto it = std::find_if(kMessages.begin(), kMessages.end(), [name](const auto& m) { return m.first == name; });
    if (it == kMessages.end()) {
        engine::log::Warning("NativeCtrl: unknown native message \"" + std::string(name) + "\" dropped");
        return;
    }
    (this->*(it->second))(arg);
}

// The message text is ignored and the callback receives 0, so completion means only that the
// native side has answered. The two handlers below do the same.
void NativeCtrl::AppLeaderboardsSubmitSocreResult(const std::string&) {
    Complete(leaderboardsSubmitScoreCallback, 0);
}

void NativeCtrl::AppLeaderboardsShowResult(const std::string&) {
    Complete(leaderboardsShowCallback, 0);
}

void NativeCtrl::AppLeaderboardsShowSpecificResult(const std::string&) {
    Complete(leaderboardsShowSpecificCallback, 0);
}

// The only result handler that passes a value on: "3" completes with 3. Text that does not parse
// is replaced by an error status, so the waiting flow still resumes.
void NativeCtrl::AppAdvertShowResult(const std::string& code) {
    std::optional<int> status = ParseDecimal(code);
    if (!status) {
        engine::log::Warning("NativeCtrl: the advert result \"" + code +
                             "\" is not a decimal integer; reporting ADVERT_STATUS_ERROR");
        status = Advert::ADVERT_STATUS_ERROR;
    }
    Complete(advertShowCallback, *status);
}

// Touches no slot, because openRating is sent without a callback.
void NativeCtrl::AppRatingOpenGameUI(const std::string&) {
    Events::Emit(Events::EVENT_UI_OPEN_RATING);
}

// --- calls ---

std::string_view NativeCtrl::Prepare(std::string_view kind, std::string_view name) const {
    // Logged before the lookup, so a call refused below still leaves its name in the log.
    GameUtils::Log("[NativeCtrl " + std::string(kind) + "] " + std::string(name));
    const auto it =
        std::find_if(andMethodSig.begin(), andMethodSig.end(), [name](const auto& m) { return m.first == name; });
    if (it == andMethodSig.end())
        throw std::invalid_argument("NativeCtrl: " + std::string(name) + " is not a method of " +
                                    std::string(PATH_APP_EXPORT));
    if (!backend_) throw engine::InvalidOperationError("NativeCtrl: called before it was created");
    // The view points into a string of andMethodSig and holds only while that table is unchanged.
    return it->second;
}

// Only the name is checked. The caller has to choose the Invoke function that fits the return type
// in the signature, such as InvokeInt for "()I".
void NativeCtrl::InvokeVoid(std::string_view name, const NativeArgs& args) {
    backend_->InvokeVoid(name, Prepare("InvokeVoid", name), args);
}

bool NativeCtrl::InvokeBool(std::string_view name, const NativeArgs& args) {
    return backend_->InvokeBool(name, Prepare("InvokeBool", name), args);
}

std::int32_t NativeCtrl::InvokeInt(std::string_view name, const NativeArgs& args) {
    return backend_->InvokeInt(name, Prepare("InvokeInt", name), args);
}

float NativeCtrl::InvokeFloat(std::string_view name, const NativeArgs& args) {
    return backend_->InvokeFloat(name, Prepare("InvokeFloat", name), args);
}

std::string NativeCtrl::InvokeString(std::string_view name, const NativeArgs& args) {
    return backend_->InvokeString(name, Prepare("InvokeString", name), args);
}

// Lists the requests that return nothing, each under its C++ name; the two that return a value are
// left out.
void NativeCtrl::Reflect(engine::TypeBuilder<NativeCtrl>& t) {
    t.Method("HideSplashView", &NativeCtrl::HideSplashView)
        .Method("GooglePlayGamesSetup", &NativeCtrl::GooglePlayGamesSetup)
        .Method("LeaderboardsSubmitScore", &NativeCtrl::LeaderboardsSubmitScore)
        .Method("LeaderboardsShow", &NativeCtrl::LeaderboardsShow)
        .Method("LeaderboardsShowSpecific", &NativeCtrl::LeaderboardsShowSpecific)
        .Method("OpenRating", &NativeCtrl::OpenRating)
        .Method("OpenAppStore", &NativeCtrl::OpenAppStore)
        .Method("RatingResult", &NativeCtrl::RatingResult)
        .Method("AdsShowAdvert", &NativeCtrl::AdsShowAdvert);
}
GEMFALL_REGISTER_COMPONENT(NativeCtrl)

}  // namespace gemfall
