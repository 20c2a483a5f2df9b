/*
 * Checks how resource paths are turned into files under the assets root. The fixture points
 * Resources at a scratch folder, and tests fill it before looking up text, other files or folders.
 * A lookup that finds nothing gives an empty optional, except for the throwing variant, while a
 * path that is not allowed throws from all four lookups tested here. The last test covers where
 * the root itself comes from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/ScratchEnvironment.h"
#include "platform/content/Resources.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::ScopedEnvVar;
using testing_support::ScratchDir;

namespace {
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Root());
        Resources::SetRoot(Root());
    }
    // An empty path removes the explicit root, so a later Root() call falls back to the
    // environment or the build default.
    void TearDown() override { Resources::SetRoot({}); }

    fs::path Root() const { return scratch_.Path() / "assets"; }
    void Put(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, text] : files) {
            fs::create_directories((Root() / path).parent_path());
            // Binary mode stops the platform from translating line endings, which the case with
            // "\r\n" depends on.
            std::ofstream(Root() / path, std::ios::binary) << text;
        }
    }

    ScratchDir scratch_;
    ScopedEnvVar assetsEnv_{"GEMFALL_ASSETS"};
};
}  // namespace

TEST_F(ResourcesTest, TextIsFoundAsGivenThenWithJsonThenWithTxt) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* path;
        std::optional<std::string> text;
    };
    // The order tried is the exact name, then .json, then .txt. For "Audio" the exact name is a
    // folder and there is no Audio.json, so Audio.txt is used. The raw bytes are given a length of
    // 7 because a plain literal would end at the zero byte.
    const std::vector<Case> cases = {
        {"json extension added", {{"Config/GameLevel.json", "levels"}}, "Config/GameLevel", "levels"},
        {"exact name first", {{"Notes", "exact"}, {"Notes.json", "json"}}, "Notes", "exact"},
        {"json before txt", {{"Lang/en.json", "json"}, {"Lang/en.txt", "txt"}}, "Lang/en", "json"},
        {"txt last", {{"Lang/cn.txt", "txt"}}, "Lang/cn", "txt"},
        {"extension given", {{"Config/GuideMap.json", "map"}}, "Config/GuideMap.json", "map"},
        {"a folder of that name is not text", {{"Audio/click.ogg", ""}, {"Audio.txt", "list"}}, "Audio", "list"},
        {"dot components stay inside", {{"Config/GameLevel.json", "levels"}}, "./Config/./GameLevel", "levels"},
        {"names may start with two dots", {{"Config/..hidden.txt", "hidden"}}, "Config/..hidden", "hidden"},
        {"bytes are kept", {{"raw.txt", std::string("a\r\nb\0c\xff", 7)}}, "raw", std::string("a\r\nb\0c\xff", 7)},
        {"missing", {{"Config/GameLevel.json", "levels"}}, "Config/GameLeve", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty root, so that files from earlier cases cannot match
        // first.
        fs::remove_all(Root());
        Put(c.files);
        EXPECT_EQ(Resources::LoadText(c.path), c.text);
    }
}

TEST_F(ResourcesTest, MissingTextThrowsNamingThePathAndTheRoot) {
    try {
        (void)Resources::LoadTextOrThrow("Config/GameLevel");
        FAIL() << "loaded a missing resource";
    } catch (const ResourceError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"Config/GameLevel\""), std::string::npos) << message;
        EXPECT_NE(message.find(Root().string()), std::string::npos) << message;
    }
    Put({{"Config/GameLevel.json", "[]"}});
    EXPECT_EQ(Resources::LoadTextOrThrow("Config/GameLevel"), "[]");
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRejectedByEveryLookup) {
    // A file next to the root that an escaping path would reach.
    std::ofstream(scratch_.Path() / "secret.txt") << "outside";
    // Besides paths that climb out, this covers "Config/..", which leads back to the root itself,
    // the empty path, and a name with an embedded zero byte.
    const std::vector<std::string> bad = {
        "/etc/passwd",
        "../secret",
        "../secret.txt",
        "Config/../../secret",
        "..",
        "Config/..",
        "",
        std::string("a\0b", 3),
        (scratch_.Path() / "secret.txt").string(),
    };
    for (const std::string& path : bad) {
        SCOPED_TRACE(path);
        EXPECT_THROW((void)Resources::LoadText(path), ResourceError);
        EXPECT_THROW((void)Resources::LoadTextOrThrow(path), ResourceError);
        EXPECT_THROW((void)Resources::ResolvePath(path, {".png"}), ResourceError);
        EXPECT_THROW((void)Resources::ResolveFolder(path), ResourceError);
    }
}

TEST_F(ResourcesTest, OtherLoadersResolveFilesAndFolders) {
    Put({{"Image/en/Title.png", "png"}, {"Audio/click.ogg", "ogg"}});
    // Extensions are tried in the order given: there is no Title.jpg, so Title.png is returned.
    EXPECT_EQ(Resources::ResolvePath("Image/en/Title", {".jpg", ".png"}), Root() / "Image/en/Title.png");
    // With no extensions listed, only the exact name is tried; the .json and .txt fallbacks belong
    // to the text lookups.
    EXPECT_EQ(Resources::ResolvePath("Image/en/Title"), std::nullopt);
    EXPECT_EQ(Resources::ResolvePath("Audio", {".png"}), std::nullopt);
    EXPECT_EQ(Resources::ResolveFolder("Audio"), Root() / "Audio");
    // An existing file does not count as a folder, just as the Audio folder above does not count
    // as a file.
    EXPECT_EQ(Resources::ResolveFolder("Audio/click.ogg"), std::nullopt);
    EXPECT_EQ(Resources::ResolveFolder("Video"), std::nullopt);
}

TEST_F(ResourcesTest, TheRootIsTheOneSetThenTheEnvironmentThenTheBuildDefault) {
    assetsEnv_.Set("/from/environment");
    EXPECT_EQ(Resources::Root(), Root());
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), fs::path("/from/environment"));
    // An empty variable is treated like an unset one, so the build default applies. Only its last
    // component is compared.
    assetsEnv_.Set("");
    EXPECT_EQ(Resources::Root().filename(), "assets");
    assetsEnv_.Unset();
    EXPECT_EQ(Resources::Root().filename(), "assets");
}
