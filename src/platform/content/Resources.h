#pragma once
// Authored content by path under one assets root, e.g. "Config/GameLevel" or
// "Image/en/Title". Paths are relative to the root and may not leave it: an
// absolute path or a ".." component throws ResourceError.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Resources {
public:
    // An empty root returns to the default: $GEMFALL_ASSETS when set, else an
    // installed game's share/gemfall beside its bin/, else the build's
    // GEMFALL_DEFAULT_ASSETS (the source tree), else "./assets".
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // The text of the file at `path`, tried as given, then with ".json" and
    // ".txt"; nullopt when none exists. Throws ResourceError for a path that
    // leaves the root or a file that exists but cannot be read.
    static std::optional<std::string> LoadText(std::string_view path);
    // As LoadText; a missing file throws ResourceError naming the path and root.
    static std::string LoadTextOrThrow(std::string_view path);

    // The first regular file among `path` and `path` + each extension (".png").
    static std::optional<std::filesystem::path> ResolvePath(std::string_view path,
                                                            std::initializer_list<std::string_view> extensions = {});
    // The directory at `path` (a folder of clips); nullopt when there is none.
    static std::optional<std::filesystem::path> ResolveFolder(std::string_view path);
};

}  // namespace engine
