#pragma once
// What the audio layer needs from a sound device: one music channel that
// plays a clip (looping or not) and can pause and resume, and any number of
// effect channels on which one-shot clips overlap. Effects carry a group so
// that one source can cut its own. Volumes are 0..1.
#include <filesystem>

#include "platform/audio/AudioClip.h"

namespace engine {

class AudioBackend {
public:
    static constexpr int kAllGroups = -1;

    virtual ~AudioBackend() = default;

    // A clip of `file`, named after its stem; never null. Decoding may wait
    // for the first play, so an undecodable file shows up as silence then.
    virtual AudioClipPtr Load(const std::filesystem::path& file) = 0;

    // Replaces whatever the music channel holds and plays `clip` from its start.
    virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void PauseMusic() = 0;
    // Continues a paused music where it was paused.
    virtual void ResumeMusic() = 0;
    virtual void StopMusic() = 0;
    // Started, not paused, and not yet at its end.
    virtual bool IsMusicPlaying() const = 0;
    virtual bool IsMusicPaused() const = 0;

    // Plays `clip` once on a free effect channel; when none is free it is dropped.
    virtual void PlayEffect(const AudioClip& clip, float volume, int group) = 0;
    // Cuts the effects of `group` (every effect for kAllGroups).
    virtual void StopEffects(int group = kAllGroups) = 0;
};

}  // namespace engine
