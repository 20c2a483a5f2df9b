#pragma once
// A component that plays sound through the process's audio backend. Play
// uses the single music channel (the source that played last owns it; the
// others then read as stopped); PlayOneShot overlaps effects on the effect
// channels. Destroying the source stops what it plays.
#include "platform/audio/AudioClip.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Component {
    GEMFALL_COMPONENT(AudioSource, Component)
public:
    AudioSource();

    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;  // 0..1
    // Starts `clip` on the first frame.
    bool playOnStart = false;

    // Plays `clip` from its start; nothing without a clip.
    void Play();
    // Pauses this source's music when it is playing.
    void Pause();
    // Continues this source's paused music where it was paused.
    void UnPause();
    // Stops this source's music and cuts its one-shots.
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const;
    // Plays `oneShot` once at volume × volumeScale; nothing for none.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    // Sets `volume`, and the music channel's when this source owns it.
    void SetVolume(float v);

    // Unique per source; it names the source's effect group.
    int Id() const noexcept { return id_; }

protected:
    void Start() override {
        if (playOnStart) Play();
    }
    void OnDestroy() override;

private:
    bool OwnsMusic() const;
    int id_;
};

}  // namespace engine
