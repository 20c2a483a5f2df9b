#pragma once
// Sound through SDL_mixer: music streams on the mixer's music channel, effects
// play as decoded chunks on free mixing channels. Where no sound device opens
// it logs one warning and plays nothing, with every call still safe.
// SDL_AUDIODRIVER=dummy gives a silent device for headless runs.
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace engine {

namespace detail {
class MixerSession;
}

class SdlMixerBackend final : public AudioBackend {
public:
    static constexpr int kEffectChannels = 16;

    // Opens the default device (stereo 44.1 kHz).
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    // False when no device could be opened.
    bool HasDevice() const noexcept { return session_ != nullptr; }

    AudioClipPtr Load(const std::filesystem::path& file) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void SetMusicVolume(float volume) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    bool IsMusicPlaying() const override;
    bool IsMusicPaused() const override;
    void PlayEffect(const AudioClip& clip, float volume, int group) override;
    void StopEffects(int group) override;

    // Effects still sounding in `group` (every group for kAllGroups).
    int SoundingEffects(int group = kAllGroups) const;

private:
    // Clips and this backend share the session: the device closes after the last of them.
    std::shared_ptr<detail::MixerSession> session_;
    std::shared_ptr<AudioClipData> music_;  // keeps the playing music's stream alive
};

}  // namespace engine
