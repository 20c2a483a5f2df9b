#pragma once
// A sound loaded from a file, by name. What the backend decoded hangs off the
// clip, so it lives exactly as long as the clip.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// The backend's own data for a clip.
class AudioClipData {
public:
    virtual ~AudioClipData() = default;
};

struct AudioClip {
    std::string name;  // the file name without extension
    std::filesystem::path file;
    std::shared_ptr<AudioClipData> data;  // none when the backend plays nothing
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
