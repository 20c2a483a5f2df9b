#pragma once
// The fonts of the process: each file opened once per pixel size and outline
// width, and kept until Clear.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/ui/Font.h"

namespace engine {

class FontLibrary {
public:
    static FontLibrary& Instance();

    // `file` is a path under the assets root ("Fonts/Label.ttf") or an absolute
    // path; empty means DefaultFontFile(). None, with one warning per file, when
    // the font cannot be opened.
    std::shared_ptr<const Font> Get(std::string_view file, int pixelSize, int outline = 0);
    // The first .ttf/.otf in the assets' Fonts folder, else a system font.
    std::filesystem::path DefaultFontFile();
    // Closes every font not held elsewhere and forgets the default (tests, asset reloads).
    void Clear();

private:
    std::filesystem::path Resolve(std::string_view file);

    std::map<std::tuple<std::string, int, int>, std::shared_ptr<const Font>> fonts_;
    std::set<std::string> warned_;
    std::filesystem::path defaultFile_;
};

}  // namespace engine
