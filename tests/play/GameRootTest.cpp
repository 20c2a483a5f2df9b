// The play scene's start-up: the game node is copied first, the data loaded
// after it in a fixed order, and the copy's components only start once the
// data is there. A load that fails is logged and reported; the others run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/Game.h"
#include "board/GameLevelInfo.h"
#include "board/GameScore.h"
#include "native/NativeTestSupport.h"
#include "platform/content/Registry.h"
#include "support/ScratchEnvironment.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/storage/KeyValueStore.h"
#include "play/GameLogic.h"
#include "play/GameRoot.h"
#include "services/Events.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall::test {

// Notes what the data looked like when it was created and when it started.
class GameRootTestProbe : public engine::Component {
    GEMFALL_COMPONENT(GameRootTestProbe, engine::Component)
public:
    // The -1 stands apart from the star counts the tests store, 42 and 7.
    struct Seen {
        bool levelTable = false;
        bool guideMap = false;
        int stars = -1;
    };
    // Static because the probe is built from prefab text by its type name, so a test reads the
    // notes without finding the instance. It outlives each test, which is why SetUp clears it.
    static inline std::vector<std::pair<std::string, Seen>> seen;

protected:
    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }

private:
    // Takes a snapshot at the moment of the call. Comparing the "awake" and "start" entries shows
    // on which side of the loads each callback ran.
    static void Note(std::string when) {
        const auto& info = GameLevelInfo::Instance();
        seen.emplace_back(std::move(when), Seen{info.LevelInfo().has_value(), info.GuideMap().has_value(),
                                                UserData::Instance().StarNum()});
    }
};

// The probe has no settings, so prefab text needs to give just its type.
void GameRootTestProbe::Reflect(engine::TypeBuilder<GameRootTestProbe>&) {}
// Registration is what lets the template text name the probe as "GameRootTestProbe".
GEMFALL_REGISTER_COMPONENT(GameRootTestProbe)

namespace {

class GameRootTest : public ::testing::Test {
protected:
    // Stored preferences, player record, level tables and probe notes are shared by the whole
    // process, so each is reset here. Otherwise a table left by an earlier test would look like
    // one that GameRoot had loaded.
    void SetUp() override {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(data.Path() / "prefs.json"));
        UserData::SetInstance(nullptr);
        GameLevelInfo::Instance().Clear();
        GameRootTestProbe::seen.clear();
        Events::On(Events::EVENT_ERROR_ALERT, countAlerts);
        engine::Node::Create("Camera", scene.Root())->AddComponent<engine::Camera>()->isMain = true;
    }
    // The handler captures the fixture, so it has to leave the event list before the fixture is
    // destroyed.
    void TearDown() override {
        Events::Off(Events::EVENT_ERROR_ALERT, countAlerts);
        // A test may have pointed the root at its scratch directory. It must be back on the
        // shipped assets before the two loads below read from it.
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        engine::KeyValueStore::SetDefault(nullptr);
        UserData::SetInstance(nullptr);
        // Other suites expect the shipped tables once they have loaded them.
        JsonUtil::Instance().Load(DATA::GAME_LEVEL);
        JsonUtil::Instance().Load(DATA::GAME_GUIDE);
    }

    // Stores the text as it is, without parsing it, so a test can also plant a damaged record.
    // Call it before the frame in which GameRoot loads its data.
    void StoreRecord(const std::string& text) const {
        engine::KeyValueStore::Default()->SetString(JsonUtil::USER_DATA_KEY, text);
    }
    // The template is set after the component is added, which is early enough because the copy is
    // made when the scene runs a frame. A null template is accepted: GameRoot then logs a warning
    // and still does its loads.
    engine::Ref<GameRoot> MakeRoot(std::shared_ptr<engine::Prefab> gameTemplate) {
        const auto node = engine::Node::Create("GameRoot", scene.Root());
        auto root = node->AddComponent<GameRoot>();
        root->gameTemplate = std::move(gameTemplate);
        return root;
    }
    // An assets root with the shipped configuration files, each replaced or left out as `files` says.
    void UseConfig(const std::map<std::string, std::optional<std::string>>& files) {
        // The target directory must not hold these files yet, since copy_file reports an existing
        // target as an error. A caller that runs this twice removes the directory in between.
        const auto config = assets.Path() / "Config";
        std::filesystem::create_directories(config);
        for (const char* name : {"GameLevel", "GuideMap"}) {
            // There are three outcomes: a name missing from the map gets the shipped file, a name
            // with text gets that text, and a name with nullopt gets no file at all.
            const auto it = files.find(name);
            const auto target = config / (std::string(name) + ".json");
            if (it == files.end())
                std::filesystem::copy_file(std::filesystem::path(GEMFALL_TEST_ASSETS) / "Config" / target.filename(),
                                           target);
            else if (it->second)
                std::ofstream(target) << *it->second;
        }
        engine::Resources::SetRoot(assets.Path());
    }

    // Members are destroyed in reverse order, so the scene goes before the two directories.
    testing_support::ScratchDir data;
    testing_support::ScratchDir assets;
    engine::Scene scene{std::make_unique<engine::ManualClock>(1.0 / 30.0)};
    int alerts = 0;
    // The address of the counter serves as the key, so the same handler can be found again when
    // TearDown removes it.
    const EventFunc countAlerts = EventFunc::Keyed(&alerts, [this](EventArgs*) { ++alerts; });
};

// The first frame makes the copy and runs the loads, and the second starts the copy's components.
// The probe's two notes therefore fall on either side of the loads.
TEST_F(GameRootTest, TheCopyIsMadeBeforeTheDataIsLoadedAndStartsOnlyOnceItIs) {
    StoreRecord(R"({"starNum": 42})");
    const auto root = MakeRoot(engine::Prefab::FromText(
        R"({"name": "Probe", "components": [{"type": "GameRootTestProbe"}]})", "probe template"));
    scene.RunFrame();
    ASSERT_EQ(root->GetNode()->ChildCount(), 1u);
    EXPECT_EQ(root->GetNode()->Child(0)->Name(), "Probe");
    EXPECT_TRUE(GameLevelInfo::Instance().LevelInfo());
    EXPECT_TRUE(GameLevelInfo::Instance().GuideMap());
    EXPECT_EQ(UserData::Instance().StarNum(), 42);
    // One note after one frame means Start has not run yet. The assertion also guards the index
    // used below.
    ASSERT_EQ(GameRootTestProbe::seen.size(), 1u);
    EXPECT_EQ(GameRootTestProbe::seen[0].first, "awake");
    EXPECT_FALSE(GameRootTestProbe::seen[0].second.levelTable) << "created before the loads";
    EXPECT_FALSE(GameRootTestProbe::seen[0].second.guideMap);

    scene.RunFrame();
    ASSERT_EQ(GameRootTestProbe::seen.size(), 2u);
    EXPECT_EQ(GameRootTestProbe::seen[1].first, "start");
    EXPECT_TRUE(GameRootTestProbe::seen[1].second.levelTable);
    EXPECT_TRUE(GameRootTestProbe::seen[1].second.guideMap);
    EXPECT_EQ(GameRootTestProbe::seen[1].second.stars, 42);
    EXPECT_EQ(alerts, 0);
}

// Here the template is named by its resource path inside the scene text, where the other tests
// hand over a prefab object or null.
TEST_F(GameRootTest, ASceneFileNamesTheShippedGameNodeWhoseBoardStartsOnTheLoadedRecord) {
    StoreRecord(R"({"isReviveMode": true})");
    const auto play = engine::Prefab::FromText(
        R"({"name": "Play", "components": [{"type": "GameRoot", "gameTemplate": "Prefabs/Game"}]})", "play scene");
    const auto node = engine::Instantiate(play, scene.Root());
    scene.RunFrame();
    const auto logic = node->GetComponentInChildren<GameLogic>();
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->GetNode()->Parent(), node);
    const auto game = logic->GetComponent<Game>();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->Slots().empty()) << "the copy starts on the next frame";

    scene.RunFrame();
    // The slots were empty after the first frame, so the board is filled by the start in this one.
    EXPECT_EQ(game->Slots().size(), 100u);
    const auto score = logic->GetComponent<GameScore>();
    EXPECT_EQ(score->RewardScore(), score->reviveRewardScore) << "the reward follows the loaded revive mode";
}

TEST_F(GameRootTest, AFailingLoadIsLoggedAndReportedAndTheOtherLoadsStillRun) {
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> files;
        // Part of the one error line expected. The malformed files are recognised by the position
        // in the message.
        std::string error;
        bool levelTable;
        bool guideMap;
    };
    // Each case spoils one file and leaves the other as shipped, so exactly one table is missing
    // afterwards. The cut-off text {"1": with its trailing space has six characters, so the parser
    // runs out of input at column 7. In [[9]] the bad value is the first cell, hence row 0 column
    // 0.
    const std::vector<Case> cases = {
        {"no level table", {{"GameLevel", std::nullopt}}, "GameRoot: could not load the level table: ", false, true},
        // The file by its path, then the place in it.
        {"a malformed level table", {{"GameLevel", R"({"1": )"}}, "Config/GameLevel.json: line 1, column 7", false,
         true},
        {"no tutorial boards", {{"GuideMap", std::nullopt}}, "GameRoot: could not load the tutorial boards: ", true,
         false},
        {"malformed tutorial boards", {{"GuideMap", R"({"1": [[9]]})"}},
         "Config/GuideMap.json: line 1: level \"1\" row 0 column 0: 9 is neither", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files of the previous case would block the copy, and a file meant to be absent would
        // still be there.
        std::filesystem::remove_all(assets.Path() / "Config");
        UseConfig(c.files);
        // Without this a table loaded in an earlier case would hide that the load failed in this
        // one.
        GameLevelInfo::Instance().Clear();
        UserData::SetInstance(nullptr);
        StoreRecord(R"({"starNum": 7})");
        alerts = 0;
        native_test::LogLines log;
        const auto root = MakeRoot(nullptr);
        scene.RunFrame();
        EXPECT_EQ(log.Count(engine::log::Level::Error, c.error), 1);
        // The count covers the other loads too: a second failure would raise it to 2. The missing
        // template is logged as a warning and does not count here.
        EXPECT_EQ(log.Count(engine::log::Level::Error, "GameRoot: "), 1);
        EXPECT_EQ(log.Count(engine::log::Level::Warning, "no gameTemplate"), 1);
        EXPECT_EQ(alerts, 1);
        EXPECT_EQ(GameLevelInfo::Instance().LevelInfo().has_value(), c.levelTable);
        EXPECT_EQ(GameLevelInfo::Instance().GuideMap().has_value(), c.guideMap);
        // The record sits between the two tables in the load order, so reading 7 shows that a
        // failed level table did not stop it.
        EXPECT_EQ(UserData::Instance().StarNum(), 7);
        // Takes this root out of the scene before the next case adds its own.
        engine::Node::DestroyImmediate(root->GetNode());
    }
}

// All three sources are spoiled, so each load leaves a log line and the sequence of lines gives
// the order of the loads.
TEST_F(GameRootTest, TheLevelTableLoadsFirstThenThePlayerRecordThenTheTutorialBoards) {
    UseConfig({{"GameLevel", std::nullopt}, {"GuideMap", "[]"}});
    StoreRecord("not a record");
    native_test::LogLines log;
    MakeRoot(nullptr);
    scene.RunFrame();
    std::vector<std::string> order;
    for (const auto& [level, text] : log.all) {
        if (text.find("level table") != std::string::npos) order.emplace_back("level table");
        // The second word narrows the match to the line about the damaged record, so another
        // mention of the player record would not add an entry.
        if (text.find("player record") != std::string::npos && text.find("damaged") != std::string::npos)
            order.emplace_back("player record");
        if (text.find("tutorial boards") != std::string::npos) order.emplace_back("tutorial boards");
    }
    // Comparing the whole list also checks that each source was logged once.
    EXPECT_EQ(order, (std::vector<std::string>{"level table", "player record", "tutorial boards"}));
    EXPECT_EQ(alerts, 2) << "the damaged record starts over on its own";
}

}  // namespace
}  // namespace gemfall::test
