// Saving and loading by kind: the record's text in the store, a damaged record
// kept aside while a new one starts, and the two configuration texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/ScratchEnvironment.h"
#include "RecordTestSupport.h"
#include "board/GameLevelInfo.h"
#include "platform/content/Resources.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall::test {
namespace {
namespace fs = std::filesystem;

// Collects names in a set, because directory iteration has no fixed order. Tests can then compare
// the whole result, which also fails on a file too many.
std::set<std::string> DamagedFiles(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("userData.damaged-"))
            names.insert(entry.path().filename().string());
    return names;
}

// A scratch store and record, and a clock fixed for the names of damaged files.
class JsonUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This instant gives the stamp 20240229-235958 in the expected file names. The 999
        // milliseconds must be cut off: rounding them up would give 235959.
        engine::WallClock::SetFakeUtcFileTime(engine::FileTimeFromCalendar({2024, 2, 29, 23, 59, 58, 999}));
    }
    // The fake time is set through a static call and would outlive the test, so real time is put
    // back here.
    void TearDown() override { engine::WallClock::SetFakeUtcFileTime(std::nullopt); }

    ScratchRecord record;
};

// Configuration texts from a resource root the test writes, or from the shipped assets.
class JsonUtilConfigTest : public ::testing::Test {
protected:
    // The GameLevelInfo instance and the resource root are shared by the whole process. TearDown
    // runs before the fixture's members are destroyed, so the root stops pointing at the scratch
    // directory while `root` is still alive.
    void TearDown() override {
        GameLevelInfo::Instance().Clear();
        engine::Resources::SetRoot({});
    }
    void Write(const std::string& name, std::string_view text) const {
        // Nothing happens here if the directory exists, so a test may write the same name twice;
        // the second stream truncates the first text. The temporary stream closes at the end of
        // its statement, so the text is on disk before Write returns.
        fs::create_directories(root.Path() / "Config");
        std::ofstream(root.Path() / "Config" / name, std::ios::binary) << text;
    }

    testing_support::ScratchDir root;
};

}  // namespace

TEST_F(JsonUtilTest, ANewRecordIsStoredAsItsCompactText) {
    JsonUtil::Instance().Save(DATA::USER);
    // The comparison is byte for byte, so it pins the member order, the lack of spaces and the
    // starting values: one brush, hammer and refresh, but no stars.
    EXPECT_EQ(record.Stored(),
              R"({"highestScore":0,"score":0,"gameLevel":0,"slotsInfo":[],"startScore":0,"reviveCount":0,)"
              R"("isReviveMode":false,"state":0,"soundEffects":true,"music":true,"signInCount":0,"lastSignInTime":0,)"
              R"("starNum":0,"brushNum":1,"hammerNum":1,"refreshNum":1,"guideStep":0})");
}

TEST_F(JsonUtilTest, ASavedRecordLoadsBackAsTheNewInstance) {
    UserData& saved = UserData::Instance();
    saved.SetStarNum(31);
    saved.SetState(UserState::AWARD);
    // Includes a slot of type NONE, to show that an empty type survives the round trip next to a
    // real one.
    saved.SetSlotsInfoList({{BubbleType::PURPLE, {4, 2}}, {BubbleType::NONE, {5, 2}}});
    saved.SetLastSignInTime(engine::FileTimeFromCalendar({2024, 2, 29, 16, 0, 0, 0}));
    const std::string text = saved.ToJson();
    JsonUtil::Instance().Save(DATA::USER);

    // The instance is dropped and its successor given 2 stars, so a Load that left the current
    // instance in place would show 2 instead of the stored 31.
    UserData::SetInstance(nullptr);
    UserData::Instance().SetStarNum(2);
    JsonUtil::Instance().Load(DATA::USER);
    EXPECT_EQ(UserData::Instance().ToJson(), text);
    EXPECT_EQ(UserData::Instance().StarNum(), 31);
    EXPECT_TRUE(record.Warnings().empty());
}

TEST_F(JsonUtilTest, NothingStoredClearsTheInstanceSoTheNextAccessIsANewRecord) {
    // The case without a key has to run first: the second case stores a value, and nothing in the
    // loop removes it again.
    for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(stored ? "empty text" : "no key");
        if (stored) record.Store(*stored);
        // Both values differ from a new record, which has 0 stars and 1 brush. The comparison
        // below can therefore hold only if Load let go of this instance.
        UserData::Instance().SetStarNum(9);
        UserData::Instance().SetBrushNum(0);
        JsonUtil::Instance().Load(DATA::USER);
        EXPECT_EQ(UserData::Instance().ToJson(), ScratchRecord::NewRecordJson());
        // Having nothing stored is the normal first start, not damage, so it must stay silent.
        EXPECT_TRUE(record.Warnings().empty());
    }
}

TEST_F(JsonUtilTest, ADamagedRecordIsKeptAsideWithAWarningAndANewRecordStarts) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    // The first text breaks off in mid-object and fails in the parser; the other three are valid
    // JSON of the wrong shape. Good members beside a bad one are not rescued: the third case has 4
    // brushes, but the result must be a new record with 1. The string "12" is not converted to a
    // number either.
    const std::vector<Case> cases = {
        {"not JSON", R"({"starNum":12,"brushNum":)", "line 1"},
        {"not an object", R"([{"starNum":12}])", "expected a JSON object"},
        {"a member of the wrong type", R"({"starNum":"12","brushNum":4})", "\"starNum\" must be an integer"},
        {"slotsInfo not a list", R"({"starNum":12,"slotsInfo":7})", "\"slotsInfo\" must be an array"},
    };
    const fs::path aside = record.dir.Path() / "userData.damaged-20240229-235958.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log gathers lines over the whole test, so it is emptied to make the count of one
        // warning below refer to this case alone.
        record.log.all.clear();
        record.Store(c.text);
        // Progress in memory must not survive the failed load: the 70 stars have to be gone
        // afterwards.
        UserData::Instance().SetStarNum(70);
        JsonUtil::Instance().Load(DATA::USER);

        EXPECT_EQ(UserData::Instance().ToJson(), ScratchRecord::NewRecordJson());
        ASSERT_EQ(record.Warnings().size(), 1u);
        EXPECT_NE(record.Warnings()[0].find(c.reason), std::string::npos) << record.Warnings()[0];
        EXPECT_NE(record.Warnings()[0].find(aside.string()), std::string::npos) << record.Warnings()[0];
        EXPECT_EQ(DamagedFiles(record.dir.Path()), std::set<std::string>{aside.filename().string()});
        EXPECT_EQ(ReadFile(aside), c.text);
        // Loading replaces nothing in the store; the next save does.
        EXPECT_EQ(record.Stored(), c.text);
        // The clock stands still, so a file left here would push the next case to the name ending
        // in "-1", and neither `aside` nor the expected set would match.
        fs::remove(aside);
    }
}

TEST_F(JsonUtilTest, DamagedRecordsWithinOneSecondEachKeepTheirOwnFile) {
    // With the clock fixed, all three loads ask for the same name. The first gets it plain, the
    // second adds "-1" and the third "-2".
    for (const char* text : {"first!", "second!", "third!"}) {
        record.Store(text);
        JsonUtil::Instance().Load(DATA::USER);
    }
    const fs::path dir = record.dir.Path();
    EXPECT_EQ(DamagedFiles(dir),
              (std::set<std::string>{"userData.damaged-20240229-235958.json", "userData.damaged-20240229-235958-1.json",
                                     "userData.damaged-20240229-235958-2.json"}));
    // The first file must still hold the first text, which shows that later damage did not
    // overwrite it.
    EXPECT_EQ(ReadFile(dir / "userData.damaged-20240229-235958.json"), "first!");
    EXPECT_EQ(ReadFile(dir / "userData.damaged-20240229-235958-2.json"), "third!");
}

TEST_F(JsonUtilTest, AStoreThatCannotBeWrittenLogsAWarningAndTheGameGoesOn) {
    // A file where the store's directory should be makes every write fail.
    const fs::path blocked = record.dir.Path() / "blocked";
    // Takes the place of the fixture's store as the default one, so the Save below goes to a path
    // under `blocked`.
    engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(blocked / "prefs.json"));
    std::ofstream(blocked) << "in the way";
    UserData::Instance().SetStarNum(3);
    // A failed write comes back as one warning and not as an exception, and the record in memory
    // keeps its 3 stars for play to continue with.
    EXPECT_NO_THROW(JsonUtil::Instance().Save(DATA::USER));
    ASSERT_EQ(record.Warnings().size(), 1u);
    EXPECT_NE(record.Warnings()[0].find("not saved"), std::string::npos) << record.Warnings()[0];
    EXPECT_EQ(UserData::Instance().StarNum(), 3);
}

// A payment and what it pays for: the saves inside nested scopes land as one, with the last values, when the
// outermost scope ends; a scope in which nothing saved writes nothing.
TEST_F(JsonUtilTest, SavesInsideOneSaveLandTogetherWhenTheOutermostEnds) {
    std::vector<std::string> landed;
    // The text arrives as a view, so each one is copied into a string that can be read after the
    // call.
    JsonUtil::Instance().SetUserSaveObserver([&](std::string_view text) { landed.emplace_back(text); });
    {
        // The single Save request comes from the inner scope, while the revive count is still 0.
        // The text is made only when `outer` ends, after AddReviveCount, so it holds 10 stars,
        // IN_GAME and a revive count of 1.
        const JsonUtil::OneSave outer;
        UserData::Instance().AddStarNum(10);
        {
            const JsonUtil::OneSave inner;
            UserData::Instance().SetState(UserState::IN_GAME);
            JsonUtil::Instance().Save(DATA::USER);
        }
        EXPECT_TRUE(landed.empty()) << "an inner scope's end saves nothing";
        EXPECT_EQ(record.Stored(), std::nullopt);
        UserData::Instance().AddReviveCount();
    }
    { const JsonUtil::OneSave idle; }
    // The observer holds a reference to the local `landed` and must be removed before that vector
    // goes out of scope.
    JsonUtil::Instance().SetUserSaveObserver({});
    // This also covers the idle scope: the observer was still attached when it ended, so a write
    // from there would be a second entry.
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(record.Stored(), landed[0]);
    const auto stored = UserData::FromJson(landed[0]);
    EXPECT_EQ(stored->StarNum(), 10);
    EXPECT_EQ(stored->State(), UserState::IN_GAME);
    EXPECT_EQ(stored->ReviveCount(), 1) << "changes after the last save request still land";
}

TEST_F(JsonUtilTest, KindsWithoutASaveOrLoadLeaveADebugLineAndNothingElse) {
    GameLevelInfo::Instance().Clear();
    UserData::Instance().SetStarNum(4);
    JsonUtil::Instance().Save(DATA::GAME_LEVEL);
    JsonUtil::Instance().Save(DATA::GAME_GUIDE);
    // A value outside the named kinds must be turned away like any other kind without a load.
    JsonUtil::Instance().Load(static_cast<DATA>(7));
    // The digit ending each line is the numeric value of the kind: 1 for GAME_LEVEL, 2 for
    // GAME_GUIDE, 7 for the cast. The first two can be loaded but have no save.
    EXPECT_EQ(record.DebugCount("[JsonUtil.Save] dataType出错1"), 1);
    EXPECT_EQ(record.DebugCount("[JsonUtil.Save] dataType出错2"), 1);
    EXPECT_EQ(record.DebugCount("[JsonUtil.Load] dataType出错7"), 1);
    EXPECT_EQ(record.Stored(), std::nullopt);
    EXPECT_EQ(UserData::Instance().StarNum(), 4);
    EXPECT_FALSE(GameLevelInfo::Instance().LevelInfo().has_value());
}

TEST_F(JsonUtilConfigTest, EachConfigurationKindFillsItsOwnDocument) {
    Write("GameLevel.json", R"({"1": 700, "2": 1500})");
    Write("GuideMap.json", R"({"1": [[0, -1], [4, 1]]})");
    engine::Resources::SetRoot(root.Path());

    JsonUtil::Instance().Load(DATA::GAME_LEVEL);
    // Compares parsed values, so spacing in the file does not matter. The guide map must still be
    // empty, which shows that one kind does not load the other.
    EXPECT_EQ(GameLevelInfo::Instance().LevelInfo(), engine::Json::parse(R"({"1": 700, "2": 1500})"));
    EXPECT_FALSE(GameLevelInfo::Instance().GuideMap().has_value());
    JsonUtil::Instance().Load(DATA::GAME_GUIDE);
    EXPECT_EQ(GameLevelInfo::Instance().GuideMap(), engine::Json::parse(R"({"1": [[0, -1], [4, 1]]})"));
    EXPECT_EQ(GameLevelInfo::Instance().GetGameLevelInfo(2), 1500);
}

TEST_F(JsonUtilConfigTest, AMissingOrMalformedConfigurationThrowsAndKeepsWhatWasLoaded) {
    Write("GameLevel.json", R"({"1": 700})");
    engine::Resources::SetRoot(root.Path());
    JsonUtil::Instance().Load(DATA::GAME_LEVEL);

    // GuideMap.json was never written in this test, so this is the missing-file case; the level
    // table below is the malformed one.
    EXPECT_THROW(JsonUtil::Instance().Load(DATA::GAME_GUIDE), engine::ResourceError);
    // Valid JSON, but the value is not a number. Load must read the file anew, since the text of
    // the first load would succeed and reach ADD_FAILURE.
    Write("GameLevel.json", R"({"1": "seven hundred"})");
    // Caught by hand because the message matters too: it has to name the resource at fault.
    try {
        JsonUtil::Instance().Load(DATA::GAME_LEVEL);
        ADD_FAILURE() << "a malformed level table loaded";
    } catch (const engine::JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("Config/GameLevel"), std::string::npos) << e.what();
    }
    // The 700 of the first load is still there, so a table that fails must not replace the current
    // one even in part.
    EXPECT_EQ(GameLevelInfo::Instance().GetGameLevelInfo(1), 700);
    EXPECT_FALSE(GameLevelInfo::Instance().GuideMap().has_value());
}

TEST_F(JsonUtilConfigTest, TheShippedLevelTableLoads) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    JsonUtil::Instance().Load(DATA::GAME_LEVEL);
    const auto shipped = engine::Resources::LoadText("Config/GameLevel");
    ASSERT_TRUE(shipped.has_value());
    // Compared with the shipped text itself and not with fixed numbers, so level targets can be
    // changed without touching this test.
    EXPECT_EQ(GameLevelInfo::Instance().LevelInfo(), engine::Json::parse(*shipped));
    EXPECT_GT(GameLevelInfo::Instance().GetGameLevelInfo(1), 0);
}

TEST_F(JsonUtilConfigTest, TheShippedTutorialBoardsLoad) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    const auto shipped = engine::Resources::LoadText("Config/GuideMap");
    ASSERT_TRUE(shipped.has_value());
    JsonUtil::Instance().Load(DATA::GAME_GUIDE);
    EXPECT_EQ(GameLevelInfo::Instance().GuideMap(), engine::Json::parse(*shipped));
    // Equality covers the document as a whole; this also asks for one board through the accessor.
    EXPECT_NE(GameLevelInfo::Instance().GetGuideMap(0, 1), nullptr);
}

}  // namespace gemfall::test
