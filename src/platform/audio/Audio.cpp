#include "platform/audio/Audio.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Resources.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

struct AudioState {
    std::shared_ptr<AudioBackend> backend = std::make_shared<NullAudioBackend>();
    std::map<fs::path, AudioClipPtr> clips;  // by resolved file
    int musicOwner = 0;
};

AudioState& Shared() {
    static AudioState state;
    return state;
}

bool IsClipFile(const fs::path& file) {
    std::string ext = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ogg" || ext == ".wav";
}

AudioClipPtr LoadFile(const fs::path& file) {
    AudioState& s = Shared();
    if (auto it = s.clips.find(file); it != s.clips.end()) return it->second;
    AudioClipPtr clip = s.backend->Load(file);
    s.clips.emplace(file, clip);
    return clip;
}
}  // namespace

void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) {
    AudioState& s = Shared();
    // The old backend goes last, after the clips it made.
    auto old = std::exchange(s.backend, backend ? std::move(backend) : std::make_shared<NullAudioBackend>());
    s.clips.clear();
    s.musicOwner = 0;
    old.reset();
}

AudioBackend& Audio::Backend() {
    return *Shared().backend;
}

AudioClipPtr Audio::Load(std::string_view path) {
    const auto file = Resources::ResolvePath(path, {".ogg", ".wav"});
    if (!file) return nullptr;
    return LoadFile(*file);
}

std::map<std::string, AudioClipPtr, std::less<>> Audio::LoadFolder(std::string_view path) {
    std::map<std::string, AudioClipPtr, std::less<>> out;
    const auto folder = Resources::ResolveFolder(path);
    if (!folder) {
        log::Warning("no audio folder \"" + std::string(path) + "\" under " + Resources::Root().string());
        return out;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads report failure through ec instead of throwing. An error ends the
    // walk, and the files gathered so far are still loaded.
    for (auto it = fs::recursive_directory_iterator(*folder, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsClipFile(it->path())) files.push_back(it->path());
    }
    if (ec) log::Warning("audio folder " + folder->string() + " could not be read fully: " + ec.message());
    // Files nearer the folder first, so a subfolder cannot shadow them.
    const auto depth = [](const fs::path& p) { return std::distance(p.begin(), p.end()); };
    // Depth counts path components: a/x.wav (2) sorts before a/b/x.ogg (3). At equal depth a/x.ogg
    // precedes a/x.wav, so the .ogg wins.
    std::sort(files.begin(), files.end(), [&depth](const fs::path& a, const fs::path& b) {
        const auto da = depth(a), db = depth(b);
        return da != db ? da < db : a < b;
    });
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        if (out.contains(name)) {
            log::Warning("audio clip \"" + name + "\" appears twice; " + file.string() + " is ignored");
            continue;
        }
        out.emplace(name, LoadFile(file));
    }
    return out;
}

int Audio::MusicOwner() noexcept {
    return Shared().musicOwner;
}

void Audio::SetMusicOwner(int sourceId) noexcept {
    Shared().musicOwner = sourceId;
}

}  // namespace engine
