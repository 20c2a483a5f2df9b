/*
 * Turns sound names into clips and plays them through two audio sources of one node. A request
 * goes from the enumeration through a fixed table to the dictionary filled in Awake, then to the
 * source of its kind, and ends silently where a step finds nothing. The play methods read the
 * player's switches on every request; MusicSwitch and SoundEffectSwitch act on the sources alone
 * and neither read nor store the setting.
 */
#include "services/SoundManager.h"

#include <array>

#include "platform/audio/Audio.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/util/Log.h"
#include "services/UserData.h"

namespace gemfall {

namespace {

// Indexed by the value of MusicName, so the order here must follow the enumeration.
constexpr std::array<std::string_view, 2> kMusicClips = {"main_music", "map_music"};
// Indexed by the value of EffectName: BUTTON is 6 and finds "button".
constexpr std::array<std::string_view, 12> kEffectClips = {
    "win",    "lose",    "level_up", "error",        "dianji",       "cheers",
    "button", "xiaochu", "huanhu",   "fireworks_01", "fireworks_02", "fireworks_03",
};

// The sign is tested before the cast, which would turn -1 into a huge index. Outside the table the
// result is empty, and Find gives no clip for it.
template <size_t N>
std::string_view ClipOf(const std::array<std::string_view, N>& table, int value) {
    return value >= 0 && static_cast<size_t>(value) < N ? table[static_cast<size_t>(value)] : std::string_view{};
}

}  // namespace

std::string_view SoundManager::GetMusicName(MusicName name) {
    return ClipOf(kMusicClips, static_cast<int>(name));
}

std::string_view SoundManager::GetEffectName(EffectName name) {
    return ClipOf(kEffectClips, static_cast<int>(name));
}

void SoundManager::Awake() {
    soundDictionary = engine::Audio::LoadFolder("Audio");
    audioSources = GetNode()->GetComponents<engine::AudioSource>();
    // The order of the components on the node decides their roles. With a single source the music
    // still works and effects stay silent.
    musicAs = !audioSources.empty() ? audioSources[0] : nullptr;
    soundEffectAs = audioSources.size() > 1 ? audioSources[1] : nullptr;
    if (audioSources.size() < 2)
        engine::log::Warning("SoundManager on '" + GetNode()->Path() +
                             "' needs two audio sources (music, effects); it has " +
                             std::to_string(audioSources.size()));
}

engine::AudioClipPtr SoundManager::Find(std::string_view clipName) const {
    if (clipName.empty()) return nullptr;
    const auto it = soundDictionary.find(clipName);
    return it != soundDictionary.end() ? it->second : nullptr;
}

void SoundManager::PlayMusic(MusicName name) {
    if (!UserData::Instance().Music() || !musicAs) return;
    // Stopped before the lookup, so a name without a clip ends the old music too.
    if (musicAs->IsPlaying()) musicAs->Stop();
    const auto clip = Find(GetMusicName(name));
    if (!clip) return;
    musicAs->clip = clip;
    musicAs->loop = true;
    musicAs->Play();
}

void SoundManager::PlaySoundEffect(EffectName name) {
    if (!UserData::Instance().SoundEffects() || !soundEffectAs) return;
    if (const auto clip = Find(GetEffectName(name))) soundEffectAs->PlayOneShot(clip);
}

// Passes through PlaySoundEffect, so the SoundEffects switch covers clicks as well.
void SoundManager::ClickSoundEffect() {
    PlaySoundEffect(EffectName::BUTTON);
}

// UserData::SetMusic sets its own flag first, then calls this. The paused case is tested before
// the stopped one so that the music resumes and does not start over.
void SoundManager::MusicSwitch(bool onOff) {
    if (!musicAs) return;
    if (!onOff)
        musicAs->Pause();
    else if (musicAs->IsPaused())
        musicAs->UnPause();
    else if (!musicAs->IsPlaying())
        musicAs->Play();
}

void SoundManager::SoundEffectSwitch(bool onOff) {
    // Switching on needs no step here, because PlaySoundEffect reads the record each time.
    if (!onOff && soundEffectAs) soundEffectAs->Stop();
}

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    t.Method("PlayMusic", &SoundManager::PlayMusic)
        .Method("PlaySoundEffect", &SoundManager::PlaySoundEffect)
        .Method("ClickSoundEffect", &SoundManager::ClickSoundEffect)
        .Method("MusicSwitch", &SoundManager::MusicSwitch)
        .Method("SoundEffectSwitch", &SoundManager::SoundEffectSwitch);
}
GEMFALL_REGISTER_COMPONENT(SoundManager)

}  // namespace gemfall
