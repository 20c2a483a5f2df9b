#pragma once
// An asset root for runs of the main scene: the real assets, with a bare
// stand-in for each panel or tip prefab that has not been written yet, so the
// runner's own behaviour can be tested either way. Removed with the object.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gemfall::testing {

inline const std::vector<std::string>& MainScenePrefabs() {
    static const std::vector<std::string> names = {"Prefabs/Panels/PanelMain", "Prefabs/Panels/PanelInGame",
                                                   "Prefabs/Panels/PanelPause", "Prefabs/Tips/TipsAdv",
                                                   "Prefabs/Tips/TipsReward"};
    return names;
}

class ScratchAssets {
public:
    explicit ScratchAssets(const std::filesystem::path& dir) : root_(dir / "assets") {
        namespace fs = std::filesystem;
        const fs::path real = GEMFALL_TEST_ASSETS;
        fs::create_directories(root_ / "Prefabs");
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "Prefabs") fs::create_directory_symlink(e.path(), root_ / e.path().filename());
        for (const auto& e : fs::recursive_directory_iterator(real / "Prefabs")) {
            const auto to = root_ / "Prefabs" / fs::relative(e.path(), real / "Prefabs");
            if (e.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(e.path(), to);
        }
        for (const auto& name : MainScenePrefabs()) {
            const auto file = root_ / (name + ".json");
            if (fs::exists(file)) continue;
            fs::create_directories(file.parent_path());
            std::ofstream(file) << R"({"name": "StandIn", "components": [{"type": "RectTransform",
                "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]})";
        }
    }
    const std::filesystem::path& Root() const noexcept { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace gemfall::testing
