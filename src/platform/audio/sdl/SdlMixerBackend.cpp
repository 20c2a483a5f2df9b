#include "platform/audio/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/util/Log.h"

namespace engine {

namespace detail {

// The open mixer device, shared by every backend and clip while any exists:
// SDL_mixer's state is process-wide, and its decoders must outlive the clips.
class MixerSession {
public:
    // None, after one warning, when no device opens.
    static std::shared_ptr<MixerSession> Open() {
        static std::weak_ptr<MixerSession> current;
        if (auto open = current.lock()) return open;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::Warning(std::string("no sound: the audio system did not start (") + SDL_GetError() + ")");
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log::Warning(std::string("no sound: no audio device opened (") + Mix_GetError() + ")");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Mix_AllocateChannels(SdlMixerBackend::kEffectChannels);
        auto session = std::make_shared<MixerSession>(Key{});
        current = session;
        return session;
    }

    struct Key {};
    explicit MixerSession(Key) {}
    ~MixerSession() {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    // Which group last played on each channel; channels are picked here, so it is exact.
    std::array<int, SdlMixerBackend::kEffectChannels> channelGroup{};
};

}  // namespace detail

namespace {

struct ChunkFree {
    void operator()(Mix_Chunk* c) const noexcept { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const noexcept { Mix_FreeMusic(m); }
};

// A clip's file, decoded on first use as a stream (music) or a chunk (effect).
class SdlClip final : public AudioClipData {
public:
    SdlClip(std::shared_ptr<detail::MixerSession> session, std::filesystem::path file)
        : session_(std::move(session)), file_(std::move(file)) {}

    Mix_Chunk* Chunk() {
        if (!chunkTried_) {
            chunkTried_ = true;
            // The file is closed here: SDL_mixer leaks it when it does not recognise the format.
            if (SDL_RWops* in = SDL_RWFromFile(file_.string().c_str(), "rb")) {
                chunk_.reset(Mix_LoadWAV_RW(in, 0));
                SDL_RWclose(in);
            }
            if (!chunk_) Warn("effect");
        }
        return chunk_.get();
    }
    Mix_Music* Music() {
        if (!musicTried_) {
            musicTried_ = true;
            music_.reset(Mix_LoadMUS(file_.string().c_str()));
            if (!music_) Warn("music");
        }
        return music_.get();
    }

private:
    void Warn(const char* as) const {
        log::Warning("cannot decode " + file_.string() + " as " + as + ": " + Mix_GetError());
    }

    // Declared first so that it goes last, after the sounds decoded through it.
    std::shared_ptr<detail::MixerSession> session_;
    std::filesystem::path file_;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk_;
    std::unique_ptr<Mix_Music, MusicFree> music_;
    bool chunkTried_ = false;
    bool musicTried_ = false;
};

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

SdlClip* SdlData(const AudioClip& clip) {
    return dynamic_cast<SdlClip*>(clip.data.get());
}

}  // namespace

SdlMixerBackend::SdlMixerBackend() : session_(detail::MixerSession::Open()) {}

SdlMixerBackend::~SdlMixerBackend() {
    if (!session_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

AudioClipPtr SdlMixerBackend::Load(const std::filesystem::path& file) {
    auto clip = std::make_shared<AudioClip>(AudioClip{file.stem().string(), file, nullptr});
    if (session_) clip->data = std::make_shared<SdlClip>(session_, file);
    return clip;
}

void SdlMixerBackend::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    if (!session_) return;
    Mix_HaltMusic();
    music_.reset();
    SdlClip* data = SdlData(clip);
    Mix_Music* music = data ? data->Music() : nullptr;
    if (!music) return;
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log::Warning("cannot play music " + clip.name + ": " + Mix_GetError());
        return;
    }
    music_ = clip.data;
}

void SdlMixerBackend::SetMusicVolume(float volume) {
    if (session_) Mix_VolumeMusic(MixVolume(volume));
}

void SdlMixerBackend::PauseMusic() {
    if (session_) Mix_PauseMusic();
}

void SdlMixerBackend::ResumeMusic() {
    if (session_) Mix_ResumeMusic();
}

void SdlMixerBackend::StopMusic() {
    if (!session_) return;
    Mix_HaltMusic();
    music_.reset();
}

bool SdlMixerBackend::IsMusicPlaying() const {
    return session_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool SdlMixerBackend::IsMusicPaused() const {
    return session_ && Mix_PlayingMusic() && Mix_PausedMusic();
}

void SdlMixerBackend::PlayEffect(const AudioClip& clip, float volume, int group) {
    if (!session_) return;
    SdlClip* data = SdlData(clip);
    Mix_Chunk* chunk = data ? data->Chunk() : nullptr;
    if (!chunk) return;
    // The channel is picked here rather than by the mixer, so that its volume
    // is set before the first sample is mixed.
    for (int channel = 0; channel < kEffectChannels; ++channel) {
        if (Mix_Playing(channel)) continue;
        Mix_Volume(channel, MixVolume(volume));
        session_->channelGroup[static_cast<size_t>(channel)] = group;
        if (Mix_PlayChannel(channel, chunk, 0) < 0)
            log::Warning("cannot play effect " + clip.name + ": " + Mix_GetError());
        return;
    }
}

void SdlMixerBackend::StopEffects(int group) {
    if (!session_) return;
    for (int channel = 0; channel < kEffectChannels; ++channel)
        if (group == kAllGroups || session_->channelGroup[static_cast<size_t>(channel)] == group)
            Mix_HaltChannel(channel);
}

int SdlMixerBackend::SoundingEffects(int group) const {
    if (!session_) return 0;
    int count = 0;
    for (int channel = 0; channel < kEffectChannels; ++channel)
        if ((group == kAllGroups || session_->channelGroup[static_cast<size_t>(channel)] == group) &&
            Mix_Playing(channel))
            ++count;
    return count;
}

}  // namespace engine
