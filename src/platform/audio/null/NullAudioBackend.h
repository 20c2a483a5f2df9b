#pragma once
// A backend that plays nothing and records its requests, for tests and runs
// without a sound device (headless, and windows on machines without one): the
// latest kKeptRequests at least, so a long run does not grow. The music channel's state is kept as a real device
// would keep it, except that music never reaches its end.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    enum class Op { Load, PlayMusic, SetMusicVolume, PauseMusic, ResumeMusic, StopMusic, PlayEffect, StopEffects };

    struct Request {
        Op op;
        std::string clip;  // the clip's name, for Load, PlayMusic and PlayEffect
        bool loop = false;
        float volume = 0;
        int group = 0;
        bool operator==(const Request&) const = default;
    };
    static const char* OpName(Op op);
    static constexpr std::size_t kKeptRequests = 4096;

    AudioClipPtr Load(const std::filesystem::path& file) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void SetMusicVolume(float volume) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    bool IsMusicPlaying() const override { return !musicClip_.empty() && !paused_; }
    bool IsMusicPaused() const override { return !musicClip_.empty() && paused_; }
    void PlayEffect(const AudioClip& clip, float volume, int group) override;
    void StopEffects(int group) override;

    const std::vector<Request>& Requests() const noexcept { return requests_; }
    // The requests of one kind, in order.
    std::vector<Request> RequestsOf(Op op) const;
    void ClearRequests() { requests_.clear(); }
    // The clip on the music channel ("" when stopped).
    const std::string& MusicClip() const noexcept { return musicClip_; }

private:
    std::vector<Request> requests_;
    std::string musicClip_;
    bool paused_ = false;
};

// "PlayEffect(button, volume 1, group 3)": for logs and test messages.
std::ostream& operator<<(std::ostream& out, const NullAudioBackend::Request& r);

}  // namespace engine
