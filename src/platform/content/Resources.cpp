/*
 * Turns content paths into files below one assets root and reads text from them. Lookups first
 * pass through Inside, which rejects a bad path with ResourceError before the disk is searched for
 * it and then joins it to the current Root. A missing file or folder comes back as nullopt, except
 * from LoadTextOrThrow, while a file that is there but cannot be read throws.
 */
#include "platform/content/Resources.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace engine {

namespace {
namespace fs = std::filesystem;

std::mutex g_mutex;
fs::path g_root;

// The checked path below the root. Symbolic links inside the root are
// followed: the root is ours, the paths come from data.
fs::path Inside(std::string_view path) {
    const auto reject = [path](std::string_view why) {
        return ResourceError("resource path \"" + std::string(path) + "\" " + std::string(why));
    };
    if (path.empty()) throw reject("is empty");
    if (path.find('\0') != std::string_view::npos) throw reject("holds a NUL character");
    const fs::path relative(path);
    // On Windows has_root_path also catches a drive-relative path such as C:x, which is_absolute
    // does not.
    if (relative.is_absolute() || relative.has_root_path()) throw reject("is absolute");
    // Compared by whole component, so "a..b" passes while "a/../b" is rejected even though it
    // would stay inside.
    for (const fs::path& part : relative)
        if (part == "..") throw reject("leaves the assets root");
    return Resources::Root() / relative;
}

bool IsRegularFile(const fs::path& p) {
    // With an error code, a failed lookup counts as no regular file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
// An installed game's assets: share/gemfall beside the program's bin/, found
// from where the program is, so it runs from any directory.
std::optional<fs::path> InstalledAssets() {
    // Worked out on first use and kept for the process, a negative answer included.
    static const std::optional<fs::path> found = []() -> std::optional<fs::path> {
        char* base = SDL_GetBasePath();
        if (!base) return std::nullopt;
        const fs::path share = fs::path(base) / ".." / "share" / "gemfall";
        SDL_free(base);
        std::error_code ec;
        // The Scenes folder is the sign of an install; a share/gemfall without it is passed over.
        if (!fs::is_directory(share / "Scenes", ec)) return std::nullopt;
        return fs::weakly_canonical(share, ec);
    }();
    return found;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    const std::lock_guard lock(g_mutex);
    g_root = std::move(root);
}

std::filesystem::path Resources::Root() {
    {
        const std::lock_guard lock(g_mutex);
        if (!g_root.empty()) return g_root;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("GEMFALL_ASSETS"); env && *env) return env;
    if (const auto installed = InstalledAssets()) return *installed;
#ifdef GEMFALL_DEFAULT_ASSETS
    return GEMFALL_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

std::optional<std::filesystem::path> Resources::ResolvePath(std::string_view path,
                                                            std::initializer_list<std::string_view> extensions) {
    const fs::path exact = Inside(path);
    if (IsRegularFile(exact)) return exact;
    for (const std::string_view extension : extensions) {
        // Starts again from the exact path so extensions do not pile up: "Config/GameLevel" is
        // tried with ".json", then ".txt", never ".json.txt".
        fs::path candidate = exact;
        candidate += extension;
        if (IsRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Resources::ResolveFolder(std::string_view path) {
    const fs::path folder = Inside(path);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto file = ResolvePath(path, {".json", ".txt"});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in.is_open()) throw ResourceError("cannot open resource " + file->string());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw ResourceError("cannot read resource " + file->string());
    return text;
}

std::string Resources::LoadTextOrThrow(std::string_view path) {
    if (auto text = LoadText(path)) return *std::move(text);
    throw ResourceError("resource \"" + std::string(path) + "\" not found under " + Root().string() +
                        " (tried no extension, .json and .txt)");
}

}  // namespace engine
