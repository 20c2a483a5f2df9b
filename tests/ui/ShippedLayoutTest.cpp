// The shipped prefabs and scenes, read as data: word pictures drawn at their
// own proportions (a stretched caption reads as a broken build), and every
// canvas scaled the way the screen is, so no dialog is larger than the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/render/SpriteLibrary.h"

namespace gemfall::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Layout {
    std::string file;
    json root;
};

// Parses every .json file in the two folders, at any depth. A malformed file throws from the
// parser and fails the test that asked for it.
std::vector<Layout> ShippedLayouts() {
    std::vector<Layout> out;
    const fs::path assets(GEMFALL_TEST_ASSETS);
    for (const char* folder : {"Prefabs", "Scenes"})
        for (const auto& entry : fs::recursive_directory_iterator(assets / folder))
            if (entry.path().extension() == ".json") {
                std::ifstream in(entry.path());
                out.push_back({fs::relative(entry.path(), assets).string(), json::parse(in)});
            }
    return out;
}

// Gives the first component of that type, or null. The pointer leads into `node`, so it is valid
// only as long as the layout it came from.
const json* ComponentOf(const json& node, const std::string& type) {
    if (!node.contains("components")) return nullptr;
    for (const auto& c : node.at("components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Visits a node before its children and builds a readable path for the failure messages. A child
// without a name is shown by its prefab reference, or "?" if it has neither; the referenced prefab
// is not opened from here.
void ForEachNode(const json& node, const std::string& path,
                 const std::function<void(const json&, const std::string&)>& fn) {
    fn(node, path);
    if (node.contains("children"))
        for (const auto& child : node.at("children"))
            ForEachNode(child, path + "/" + child.value("name", child.value("prefab", "?")), fn);
}

class ShippedLayout : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        // The cache is emptied before and after each test, so sprites loaded under another asset
        // root are not mixed with these.
        engine::SpriteLibrary::ClearCache();
    }
    void TearDown() override {
        engine::SpriteLibrary::ClearCache();
        engine::Resources::SetRoot({});
    }
};

TEST_F(ShippedLayout, EveryWordPictureIsDrawnAtItsOwnProportions) {
    int checked = 0;
    for (const auto& layout : ShippedLayouts())
        ForEachNode(layout.root, layout.file, [&](const json& node, const std::string& path) {
            const json* image = ComponentOf(node, "Image");
            const json* rect = ComponentOf(node, "RectTransform");
            if (!image || !rect || !rect->contains("sizeDelta")) return;
            const std::string sprite = image->value("sprite", "");
            if (sprite.rfind("Image/", 0) != 0 || image->value("preserveAspect", false)) return;
            // A stretched rect takes its size from its parent: not a fixed picture size.
            if (rect->value("anchorMin", json::array({0.5, 0.5})) != rect->value("anchorMax", json::array({0.5, 0.5})))
                return;
            const auto picture = engine::SpriteLibrary::LoadOrThrow(sprite);
            const auto& size = rect->at("sizeDelta");
            const double drawn = size[0].get<double>() / size[1].get<double>();
            const auto own = static_cast<double>(picture->rect.w / picture->rect.h);
            ++checked;
            EXPECT_NEAR(drawn / own, 1.0, 0.03) << path << " draws " << sprite << " at " << size << ", the picture is "
                                                << picture->rect.w << " x " << picture->rect.h;
        });
    EXPECT_GT(checked, 0);
}

TEST_F(ShippedLayout, EveryCanvasScalesTheWayTheScreenIs) {
    int canvases = 0;
    for (const auto& layout : ShippedLayouts())
        ForEachNode(layout.root, layout.file, [&](const json& node, const std::string& path) {
            if (!ComponentOf(node, "CanvasScaler")) return;
            ++canvases;
            // An EXPECT inside the walk lets it go on, so one run lists all the canvases that lack
            // the component.
            EXPECT_TRUE(ComponentOf(node, "CanvasFit")) << path << " scales on its own";
        });
    EXPECT_GT(canvases, 1);
}

}  // namespace
}  // namespace gemfall::test
