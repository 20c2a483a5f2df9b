/*
 * Finds font files and caches the opened fonts by name, pixel size and outline. Get looks in the
 * cache first, then resolves the name and opens the font; a failure is logged and cached as null.
 * The default file is searched for once and remembered until Clear.
 */
#include "platform/ui/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/util/Log.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

const fs::path kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool IsFontFile(const fs::path& p) {
    std::string ext = p.extension().string();
    // Lower-casing lets "LABEL.TTF" match; the unsigned char parameter matters because
    // std::tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf";
}
}  // namespace

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

fs::path FontLibrary::DefaultFontFile() {
    if (!defaultFile_.empty()) return defaultFile_;
    std::vector<fs::path> found;
    try {
        if (const auto folder = Resources::ResolveFolder("Fonts")) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(*folder, ec))
                if (entry.is_regular_file(ec) && IsFontFile(entry.path())) found.push_back(entry.path());
        }
    } catch (const std::exception& e) {
        log::Warning(std::string("cannot list the bundled fonts: ") + e.what());
    }
    // Directory order is unspecified, so sorting makes the same folder give the same default font.
    std::sort(found.begin(), found.end());
    defaultFile_ = found.empty() ? kSystemFallback : found.front();
    return defaultFile_;
}

fs::path FontLibrary::Resolve(std::string_view file) {
    if (file.empty()) return DefaultFontFile();
    fs::path p(file);
    // Returned without checking that it exists; a bad path fails when Font opens it, while an
    // empty result makes Get throw.
    if (p.is_absolute()) return p;
    if (auto resolved = Resources::ResolvePath(file, {".ttf", ".otf"})) return *resolved;
    return {};
}

std::shared_ptr<const Font> FontLibrary::Get(std::string_view file, int pixelSize, int outline) {
    // Clamping before the key is built lets sizes 0 and 1, or 2000 and 1024, share one entry.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    outline = std::max(outline, 0);
    auto key = std::make_tuple(std::string(file), pixelSize, outline);
    // A stored null counts as found, so a failed combination returns at once.
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    try {
        const fs::path path = Resolve(file);
        if (path.empty()) throw std::runtime_error("no such font under " + Resources::Root().string());
        auto font = std::make_shared<const Font>(path, pixelSize, outline);
        fonts_.emplace(std::move(key), font);
        return font;
    } catch (const std::exception& e) {
        const std::string name = file.empty() ? std::string("(default font)") : std::string(file);
        // warned_ holds names alone, so a missing font asked for in several sizes is reported
        // once.
        if (warned_.insert(name).second) log::Warning("font '" + name + "': " + e.what());
        fonts_.emplace(std::move(key), nullptr);  // no retry every frame
        return nullptr;
    }
}

void FontLibrary::Clear() {
    fonts_.clear();
    // Emptied along with the cached failures, so a font that still cannot be opened is reported
    // again.
    warned_.clear();
    defaultFile_.clear();
}

}  // namespace engine
