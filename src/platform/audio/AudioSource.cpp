/*
 * Turns a component's calls into backend requests, using its id both as the music owner mark and
 * as its effect group. Play takes ownership of the music channel, and the pause, resume, stop and
 * volume calls check that ownership first, so a source cannot disturb music another has since
 * started.
 */
#include "platform/audio/AudioSource.h"

#include <atomic>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClipCodec.h"
#include "platform/content/Registry.h"

namespace engine {

namespace {
int NextSourceId() {
    // Ids start at 1, which leaves 0 free to mean that no source owns the music.
    static std::atomic<int> next{0};
    return ++next;
}
}  // namespace

AudioSource::AudioSource() : id_(NextSourceId()) {}

bool AudioSource::OwnsMusic() const {
    return Audio::MusicOwner() == id_;
}

void AudioSource::Play() {
    if (!clip) return;
    Audio::Backend().PlayMusic(*clip, loop, volume);
    Audio::SetMusicOwner(id_);
}

void AudioSource::Pause() {
    if (IsPlaying()) Audio::Backend().PauseMusic();
}

void AudioSource::UnPause() {
    if (IsPaused()) Audio::Backend().ResumeMusic();
}

void AudioSource::Stop() {
    if (OwnsMusic()) {
        Audio::Backend().StopMusic();
        Audio::SetMusicOwner(0);
    }
    // Effects are cut even without music ownership, since the group already limits them to this
    // source.
    Audio::Backend().StopEffects(id_);
}

bool AudioSource::IsPlaying() const {
    return OwnsMusic() && Audio::Backend().IsMusicPlaying();
}

bool AudioSource::IsPaused() const {
    return OwnsMusic() && Audio::Backend().IsMusicPaused();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    // With volume 0.5 and volumeScale 0.5 the effect plays at 0.25. A later SetVolume does not
    // reach effects already started.
    if (oneShot) Audio::Backend().PlayEffect(*oneShot, volume * volumeScale, id_);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (OwnsMusic()) Audio::Backend().SetMusicVolume(v);
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnStart", &AudioSource::playOnStart)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
}
GEMFALL_REGISTER_COMPONENT(AudioSource)

}  // namespace engine
