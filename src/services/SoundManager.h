#pragma once
// Background music and sound effects by name. Every clip of the resource
// folder "Audio" is loaded when the manager is created; the node's first audio
// source plays the music, its second the overlapping effects. The player
// record's Music and SoundEffects switches gate requests of their kind.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Object.h"
#include "platform/core/SingleInstance.h"

namespace gemfall {

enum class MusicName : int { MAIN_MUSIC = 0, MAP_MUSIC = 1 };

enum class EffectName : int {
    WIN = 0,
    LOSE = 1,
    LEVEL_UP = 2,
    ERROR = 3,
    DIAN_JI = 4,
    CHEERS = 5,
    BUTTON = 6,
    XIAO_CHU = 7,
    HUAN_HU = 8,
    FIRE_WORKS_1 = 9,
    FIRE_WORKS_2 = 10,
    FIRE_WORKS_3 = 11,
};

class SoundManager : public engine::SingleInstance<SoundManager> {
    GEMFALL_COMPONENT(SoundManager, engine::Component)
public:
    // Restarts the music source with `name`'s clip, looping; with the Music
    // switch off, nothing changes. A missing clip leaves the music stopped.
    void PlayMusic(MusicName name);
    // Plays `name`'s clip once over any effect still sounding; with the
    // SoundEffects switch off, or without the clip, nothing.
    void PlaySoundEffect(EffectName name);
    void ClickSoundEffect();
    // On: a paused music resumes where it paused, a stopped one plays its clip
    // again (none if no music was ever given). Off: the music pauses.
    void MusicSwitch(bool onOff);
    // Off: every effect still sounding is cut. On: nothing until the next request.
    void SoundEffectSwitch(bool onOff);

    // The clip name of a sound name; "" outside the enumeration.
    static std::string_view GetMusicName(MusicName name);
    static std::string_view GetEffectName(EffectName name);

    std::map<std::string, engine::AudioClipPtr, std::less<>> soundDictionary;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    engine::Ref<engine::AudioSource> musicAs;
    engine::Ref<engine::AudioSource> soundEffectAs;

protected:
    void Awake() override;

private:
    engine::AudioClipPtr Find(std::string_view clipName) const;
};

}  // namespace gemfall
