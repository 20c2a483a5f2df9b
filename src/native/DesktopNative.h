#pragma once
// The native side answered in-process, for builds without the Java class:
// nothing to show for the splash screen and sign-in, a banner height of 0,
// the remote configuration from "remote-config.json" in the data directory, a
// local leaderboard file, rating and store requests recorded, and every advert
// answered by the advert policy. Answers that the Java side sends later are
// posted as messages here too, so they arrive between frames like real ones.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "native/NativeBackend.h"

namespace gemfall {

class DesktopNative : public NativeBackend {
public:
    static constexpr std::string_view kRemoteConfigFileName = "remote-config.json";

    using MessagePoster = std::function<void(std::string name, std::string arg)>;
    // Answers an advert request for `key` by calling `answer` once with a
    // status code, at once or later, from any thread.
    using AdvertPolicy = std::function<void(const std::string& key, std::function<void(int status)> answer)>;

    // Every advert answered with ADVERT_STATUS_OK at once.
    static AdvertPolicy AlwaysOk();

    // Posts its messages with NativeCtrl::PostNativeMessage.
    DesktopNative();
    explicit DesktopNative(MessagePoster post);

    void SetAdvertPolicy(AdvertPolicy policy) { advertPolicy_ = std::move(policy); }

    // Every call without a result (hideSplashView, openRating, ratingResult, openAppStore ...) as it arrived, arguments as
    // the Java side would read them.
    struct RecordedCall {
        std::string method;
        std::vector<NativeSlotValue> args;
    };
    const std::vector<RecordedCall>& Recorded() const noexcept { return recorded_; }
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
    std::string ReadRemoteConfig() const;

    MessagePoster post_;
    AdvertPolicy advertPolicy_ = AlwaysOk();
    std::vector<RecordedCall> recorded_;
};

}  // namespace gemfall
