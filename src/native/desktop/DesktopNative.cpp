#include "native/desktop/DesktopNative.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "native/Advert.h"
#include "platform/app/Screen.h"
#include "platform/storage/WholeFile.h"
#include "platform/util/KeepLatest.h"
#include "native/desktop/LocalLeaderboard.h"
#include "native/NativeCtrl.h"
#include "native/desktop/SimulatedVideo.h"
#include "platform/storage/DataDir.h"
#include "platform/time/WallClock.h"
#include "platform/util/Log.h"
#include "services/GameUtils.h"
#include "services/LeaderboardViewSignal.h"
#include "services/RatingPromptSignal.h"

namespace gemfall {

namespace {

// Builds the debug line, for example [DesktopNative] leaderboardsSubmitScore("main", 120). Text is
// quoted but not escaped, and an argument of an unsupported type shows as null.
std::string Describe(std::string_view name, const std::vector<NativeSlotValue>& args) {
    std::string text = "[DesktopNative] " + std::string(name) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const NativeSlotValue& a = args[i];
        if (i > 0) text += ", ";
        switch (a.slot) {
            case NativeSlot::Boolean:
                text += a.z ? "true" : "false";
                break;
            case NativeSlot::Int:
                text += std::to_string(a.i);
                break;
            case NativeSlot::Float:
                text += std::to_string(a.f);
                break;
            case NativeSlot::Double:
                text += std::to_string(a.d);
                break;
            case NativeSlot::Object:
                text += "\"" + a.text + "\"";
                break;
            case NativeSlot::None:
                text += "null";
                break;
        }
    }
    return text + ")";
}

// The arguments as the Java method would receive them; a warning when they do
// not fit its signature, which on a phone would be a crash or garbage.
std::vector<NativeSlotValue> Receive(std::string_view name, std::string_view signature, const NativeArgs& args) {
    std::vector<NativeSlotValue> values = PlanNativeArguments(args);
    const std::vector<NativeSlot> expected = ParameterSlots(signature);
    bool fits = values.size() == expected.size();
    // A wrong count skips the loop, which keeps expected[i] in range. A None argument fits any
    // parameter, because it travels as an all-zero value.
    for (std::size_t i = 0; fits && i < values.size(); ++i)
        fits = values[i].slot == NativeSlot::None || values[i].slot == expected[i];
    if (!fits)
        engine::log::Warning("DesktopNative: the arguments of " + std::string(name) + " do not fit its signature " +
                             std::string(signature));
    // Missing arguments become empty None values and surplus ones are cut, so the at() calls of
    // the dispatch find an element for each parameter in the signature.
    values.resize(expected.size());
    return values;
}

void Unanswered(std::string_view kind, std::string_view name) {
    engine::log::Warning("DesktopNative: no " + std::string(kind) + " method " + std::string(name));
}

}  // namespace

DesktopNative::AdvertPolicy DesktopNative::AlwaysOk() {
    return [](const std::string&, const std::function<void(int)>& answer) { answer(Advert::ADVERT_STATUS_OK); };
}

DesktopNative::AdvertPolicy DesktopNative::ForMode(AdvertMode mode) {
    return [mode](const std::string& key, const std::function<void(int)>& answer) {
        if (!Advert::IsRewarded(key) || mode == AdvertMode::INSTANT) return answer(Advert::ADVERT_STATUS_OK);
        if (mode == AdvertMode::NONE) return answer(Advert::ADVERT_STATUS_NO_AD);
        try {
            SimulatedVideo::Show(answer);  // a copy: a failed show still answers below
        } catch (const std::exception& e) {
            // An unanswered key would hang its flow for good.
            engine::log::Warning(std::string("DesktopNative: cannot show the video: ") + e.what());
            answer(Advert::ADVERT_STATUS_ERROR);
        }
    };
}

// A given mode wins over the settings file. The rating policy keeps its own file in the same data
// directory.
std::shared_ptr<DesktopNative> DesktopNative::ForApp(std::optional<AdvertMode> mode) {
    const std::filesystem::path dir = engine::DataDir();
    auto desktop = std::make_shared<DesktopNative>();
    const AdvertSettings settings = AdvertSettings::Resolve(dir, mode);
    GameUtils::Log("[DesktopNative] adverts: " + std::string(AdvertSettings::ModeName(settings.mode)));
    desktop->SetAdvertPolicy(ForMode(settings.mode));
    // Until a policy is set, openRating and ratingResult are only logged and recorded.
    desktop->SetRatingPolicy(std::make_shared<RatingPolicy>(dir / RatingPolicy::kFileName));
    return desktop;
}

// By default answers go through the main-thread queue of NativeCtrl; the other constructor lets
// the owner receive them instead.
DesktopNative::DesktopNative() : DesktopNative(NativeCtrl::PostNativeMessage) {}

DesktopNative::DesktopNative(MessagePoster post) : post_(std::move(post)) {}

std::size_t DesktopNative::RecordedCount(std::string_view method) const {
    // Counts what recorded_ holds now. Only InvokeVoid adds to it, so int or string calls give 0
    // here.
    return static_cast<std::size_t>(std::count_if(recorded_.begin(), recorded_.end(),
                                                  [method](const RecordedCall& c) { return c.method == method; }));
}

void DesktopNative::InvokeVoid(std::string_view name, std::string_view signature, const NativeArgs& args) {
    const std::vector<NativeSlotValue> values = Receive(name, signature, args);
    GameUtils::Log(Describe(name, values));
    // Recorded before the dispatch, so a name that no branch knows is kept too.
    recorded_.push_back({std::string(name), values});
    engine::KeepLatest(recorded_, kKeptCalls);
    if (name == "hideSplashView" || name == "googlePlayGamesSetup") return;
    if (name == "leaderboardsSubmitScore") return SubmitScore(values);
    // Null stands for all boards and also selects which of the two result messages is posted.
    if (name == "leaderboardsShow") return ShowLeaderboard(nullptr);
    // The pointer leads into the local values, which is enough because ShowLeaderboard is done
    // with it when it returns.
    if (name == "leaderboardsShowSpecific") return ShowLeaderboard(&values.at(0).text);
    if (name == "adsShowAdvert") return ShowAdvert(values.at(0).text);
    if (name == "openRating") return OpenRating(values.at(0).z);
    if (name == "ratingResult") {
        if (ratingPolicy_) ratingPolicy_->OnRatingResult(values.at(0).i);
        return;
    }
    // No store page on the desktop: the debug line above and the record are all.
    if (name == "openAppStore") return;
    Unanswered("void", name);
}

// No boolean method is answered here, so each call warns and gives false; InvokeFloat likewise
// gives 0.
bool DesktopNative::InvokeBool(std::string_view name, std::string_view signature, const NativeArgs& args) {
    (void)Receive(name, signature, args);
    Unanswered("boolean", name);
    return false;
}

// Rounds to the nearest whole pixel; a height of zero or less, as without a window, gives 0.
std::int32_t DesktopNative::BottomInset(int screenHeight) noexcept {
    // About what a phone's banner takes, so the board keeps off the window's bottom edge.
    return screenHeight > 0 ? static_cast<std::int32_t>(std::lround(screenHeight * kBottomInsetShare)) : 0;
}

std::int32_t DesktopNative::InvokeInt(std::string_view name, std::string_view signature, const NativeArgs& args) {
    (void)Receive(name, signature, args);
    // The height is read at each call, so the inset follows a resized window.
    if (name == "adsGetBannerHeight") return BottomInset(engine::Screen::Height());
    Unanswered("int", name);
    return 0;
}

float DesktopNative::InvokeFloat(std::string_view name, std::string_view signature, const NativeArgs& args) {
    (void)Receive(name, signature, args);
    Unanswered("float", name);
    return 0;
}

std::string DesktopNative::InvokeString(std::string_view name, std::string_view signature, const NativeArgs& args) {
    (void)Receive(name, signature, args);
    if (name == "getGameConfig") return ReadRemoteConfig();
    Unanswered("string", name);
    return {};
}

void DesktopNative::SubmitScore(const std::vector<NativeSlotValue>& args) {
    // The game service answers whether or not the score was kept.
    try {
        LocalLeaderboard board(engine::DataDir() / LocalLeaderboard::kFileName);
        board.Submit(args.at(0).text, args.at(1).i);
    } catch (const std::exception& e) {
        engine::log::Warning(std::string("DesktopNative: the score was not kept: ") + e.what());
    }
    post_(std::string(NativeCtrl::MSG_LEADERBOARDS_SUBMIT_SCORE_RESULT), {});
}

void DesktopNative::ShowLeaderboard(const std::string* key) {
    try {
        const LocalLeaderboard board(engine::DataDir() / LocalLeaderboard::kFileName);
        std::string text = "[DesktopNative] leaderboard";
        // With a key only that board is listed, for example " main: best 1200;". A key without a
        // board leaves just the heading.
        for (const auto& [k, b] : board.Boards())
            if (!key || k == *key) text += " " + k + ": best " + std::to_string(b.best) + ";";
        GameUtils::Log(text);
    } catch (const std::exception& e) {
        engine::log::Warning(std::string("DesktopNative: cannot show the leaderboard: ") + e.what());
    }
    // Where a phone shows the platform's leaderboard screen, the desktop shows the game's own view.
    LeaderboardViewSignal::Request();
    // Posted right after the view is requested, without waiting for the player to close it, and
    // also when the board could not be read.
    post_(
        std::string(key ? NativeCtrl::MSG_LEADERBOARDS_SHOW_SPECIFIC_RESULT : NativeCtrl::MSG_LEADERBOARDS_SHOW_RESULT),
        {});
}

void DesktopNative::ShowAdvert(const std::string& key) {
    // The answer may come long after this call, so the lambda holds its own copy of the poster and
    // does not touch this object. The status travels as decimal text, 2 as "2", which
    // AppAdvertShowResult parses again.
    advertPolicy_(key, [post = post_](int status) {
        post(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), std::to_string(status));
    });
}

void DesktopNative::OpenRating(bool isAuto) {
    // A refusal posts nothing, and no flow is left waiting because openRating has no callback.
    if (!ratingPolicy_ || !ratingPolicy_->OnOpenRating(isAuto, engine::WallClock::NowUtcFileTime())) return;
    // Counted as shown once the game's prompt has opened, not when it is asked for.
    RatingPromptSignal::ListenOnce([policy = std::weak_ptr<RatingPolicy>(ratingPolicy_)] {
        // The weak pointer keeps a waiting listener from holding the policy alive; if the policy
        // is gone, nothing is counted. The time is taken when the prompt opens.
        if (const auto p = policy.lock()) p->OnPromptShown(engine::WallClock::NowUtcFileTime());
    });
    // Comes after the listener is set, so the prompt this message opens cannot be missed.
    post_(std::string(NativeCtrl::MSG_RATING_OPEN_GAME_UI), {});
}

std::string DesktopNative::ReadRemoteConfig() const {
    try {
        const std::optional<std::string> text = engine::ReadWholeFile(engine::DataDir() / kRemoteConfigFileName);
        // A missing file gives empty text without a warning; a failed read gives the same text
        // with one.
        return text.value_or(std::string());
    } catch (const std::exception& e) {
        engine::log::Warning(std::string(e.what()) + "; the remote configuration is empty");
        return {};
    }
}

}  // namespace gemfall
