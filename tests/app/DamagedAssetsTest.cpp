// A damaged level table stops the game before it starts, naming the file, the
// line and the field, and leaves the player's record as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "board/GameLevelInfo.h"
#include "platform/content/Resources.h"
#include "platform/storage/DataDir.h"
#include "support/ScratchEnvironment.h"

namespace {

namespace fs = std::filesystem;

struct Started {
    int status;
    std::string told;  // standard error
};

// One headless frame of the game with these assets and data directory; the services are reset afterwards.
Started StartOnce(const std::string& assets, const std::string& dataDir) {
    gemfall::app::Options options;
    options.headless = true;
    options.frames = 1;
    options.assets = assets;
    options.dataDir = dataDir;
    ::testing::internal::CaptureStderr();
    const int status = gemfall::app::GameApp(options).Run();
    Started out{status, ::testing::internal::GetCapturedStderr()};
    engine::Resources::SetRoot({});
    engine::SetDataDir({});
    gemfall::GameLevelInfo::Instance().Clear();
    return out;
}

struct Damage {
    const char* name;
    std::optional<std::string> table;  // none: no file at all
    std::vector<std::string> told;     // each in the message
};

TEST(DamagedAssets, ADamagedLevelTableStopsTheGameNamingFileLineAndField) {
    const std::vector<Damage> cases = {
        {"missing", std::nullopt, {"resource \"Config/GameLevel\" not found"}},
        {"not JSON",
         "{\n  \"1\": 500,\n  \"2\": 12 70\n}",
         {"Config/GameLevel.json: line 3", "level table is damaged"}},
        {"wrong type", "{\n  \"1\": 500,\n  \"2\": \"1270\"\n}", {"Config/GameLevel.json: line 3: level \"2\""}},
        {"empty", "{}", {"Config/GameLevel.json: holds no level"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        fs::create_directories(dir.Path() / "assets" / "Config");
        if (c.table) std::ofstream(dir.Path() / "assets" / "Config" / "GameLevel.json") << *c.table;
        fs::create_directories(dir.Path() / "data");
        const std::string record = R"({"userData": "{\"starNum\":42,\"state\":1}"})";
        std::ofstream(dir.Path() / "data" / "prefs.json") << record;

        const auto [status, told] = StartOnce((dir.Path() / "assets").string(), (dir.Path() / "data").string());

        EXPECT_EQ(status, 1);
        for (const auto& part : c.told) EXPECT_NE(told.find(part), std::string::npos) << told;
        std::ifstream in(dir.Path() / "data" / "prefs.json");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), record) << "the record is not touched";
    }
}

// A data directory that is a file could hold no save: the game refuses to start, naming it, and leaves it be.
TEST(DamagedAssets, ADataDirectoryThatIsAFileIsRefusedByName) {
    testing_support::ScratchDir dir;
    const fs::path file = dir.Path() / "not-a-folder";
    std::ofstream(file) << "kept";
    const auto [status, told] = StartOnce(GEMFALL_TEST_ASSETS, file.string());

    EXPECT_EQ(status, 2);
    EXPECT_NE(told.find("the data directory " + file.string() + " is a file, not a folder"), std::string::npos)
        << told;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

}  // namespace
