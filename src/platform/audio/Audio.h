#pragma once
// The process's sound: its backend (a NullAudioBackend until one is set) and
// the clips loaded through it from the assets root. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

namespace engine {

class Audio {
public:
    Audio() = delete;

    // Makes `backend` the process's (none: a fresh NullAudioBackend) and
    // forgets the loaded clips, which belong to the old one. Set the null
    // backend before SDL shuts down, so no mixer outlives it.
    static void SetBackend(std::shared_ptr<AudioBackend> backend);
    static AudioBackend& Backend();

    // The clip at `path` under the assets root, tried as given, then with
    // ".ogg" and ".wav"; none when there is no such file. Each file loads once.
    // Throws ResourceError for a path that leaves the root.
    static AudioClipPtr Load(std::string_view path);
    // Every .ogg and .wav file under the folder `path`, subfolders included,
    // by clip name. A missing folder gives none and a warning; of two files
    // with one name the one nearer the folder (then first by path) wins, with
    // a warning.
    static std::map<std::string, AudioClipPtr, std::less<>> LoadFolder(std::string_view path);

    // The id of the audio source that last started the music channel (0: none).
    static int MusicOwner() noexcept;
    static void SetMusicOwner(int sourceId) noexcept;
};

}  // namespace engine
