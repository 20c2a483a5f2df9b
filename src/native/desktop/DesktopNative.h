#pragma once
// The native side answered in-process, for builds without the Java class:
// nothing to show for the splash screen and sign-in, a banner height of 0,
// the remote configuration from "remote-config.json" in the data directory, a
// local leaderboard file, rating and store requests recorded, and every advert
// answered by the advert policy. Answers that the Java side sends later are
// posted as messages here too, so they arrive between frames like real ones.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/desktop/AdvertSettings.h"
#include "native/NativeBackend.h"
#include "native/desktop/RatingPolicy.h"

namespace gemfall {

class DesktopNative : public NativeBackend {
public:
    static constexpr std::string_view kRemoteConfigFileName = "remote-config.json";
    // The desktop shows no banner, yet answers the banner height with this share of the screen's height.
    static constexpr double kBottomInsetShare = 0.05;
    static std::int32_t BottomInset(int screenHeight) noexcept;

    using MessagePoster = std::function<void(std::string name, std::string arg)>;
    // Answers an advert request for `key` by calling `answer` once with a
    // status code, at once or later, from any thread.
    using AdvertPolicy = std::function<void(const std::string& key, std::function<void(int status)> answer)>;

    // Every advert answered with ADVERT_STATUS_OK at once.
    static AdvertPolicy AlwaysOk();
    // Rewarded keys answered as `mode` says (a simulated video, OK at once, or
    // NO_AD at once); every other key OK at once.
    static AdvertPolicy ForMode(AdvertMode mode);

    // The game's own desktop backend: adverts as `mode` says, else as the
    // settings file of the data directory says; rating prompts by the
    // policy file there. For NativeCtrl::UseBackend, after the data directory is set.
    static std::shared_ptr<DesktopNative> ForApp(std::optional<AdvertMode> mode);

    // Posts its messages with NativeCtrl::PostNativeMessage.
    DesktopNative();
    explicit DesktopNative(MessagePoster post);

    void SetAdvertPolicy(AdvertPolicy policy) { advertPolicy_ = std::move(policy); }
    // With a policy, openRating posts AppRatingOpenGameUI when the policy says
    // so and ratingResult reaches it; without one (the default) both are only recorded.
    void SetRatingPolicy(std::shared_ptr<RatingPolicy> policy) { ratingPolicy_ = std::move(policy); }

    // The calls without a result (hideSplashView, openRating, ratingResult, openAppStore ...) as they arrived, arguments
    // as the Java side would read them: the latest kKeptCalls at least, so a long run does not grow.
    static constexpr std::size_t kKeptCalls = 4096;
    struct RecordedCall {
        std::string method;
        std::vector<NativeSlotValue> args;
    };
    const std::vector<RecordedCall>& Recorded() const noexcept { return recorded_; }
    // Among the calls still kept.
    std::size_t RecordedCount(std::string_view method) const;

    void InvokeVoid(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    bool InvokeBool(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    std::int32_t InvokeInt(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    float InvokeFloat(std::string_view name, std::string_view signature, const NativeArgs& args) override;
    std::string InvokeString(std::string_view name, std::string_view signature, const NativeArgs& args) override;

private:
    void SubmitScore(const std::vector<NativeSlotValue>& args);
    void ShowLeaderboard(const std::string* key);
    void ShowAdvert(const std::string& key);
    void OpenRating(bool isAuto);
    std::string ReadRemoteConfig() const;

    MessagePoster post_;
    AdvertPolicy advertPolicy_ = AlwaysOk();
    std::shared_ptr<RatingPolicy> ratingPolicy_;
    std::vector<RecordedCall> recorded_;
};

}  // namespace gemfall
