/*
 * Checks a store of string pairs kept as one JSON object in a file, and the choice of the
 * directory that holds it. The store tests write or damage files in a scratch directory, open a
 * store on them, and then compare its answers, the bytes on disk and the captured warnings.
 * Reopening the same path is the usual proof that a change reached the disk. The clock, the
 * default store and the data directory are shared by the whole process, so the fixtures reset what
 * they change after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Calendar.h"
#include "platform/time/WallClock.h"
#include "platform/util/Json.h"
#include "platform/util/Log.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::ScopedEnvVar;
using testing_support::ScratchDir;

namespace {
// A file that cannot be opened reads as an empty string, so a test that expects empty content must
// check that the file exists first. Binary mode keeps line ends as they are.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before a store opens it.
void WriteAll(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Lists one level only, and throws if the directory does not exist.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A scratch directory, a fixed clock for the names of damaged files, and the
// warnings captured instead of printed.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This moment gives the suffix 20240229-235958 that the damage tests expect. The 999
        // milliseconds must not round it up to the next second.
        WallClock::SetFakeUtcFileTime(FileTimeFromCalendar({2024, 2, 29, 23, 59, 58, 999}));
    }
    void TearDown() override {
        // These settings outlive the fixture object. Left in place, they would give the next test
        // a frozen clock or a store in a directory of this one.
        WallClock::SetFakeUtcFileTime(std::nullopt);
        KeyValueStore::SetDefault(nullptr);
        SetDataDir({});
    }
    // Only builds the path and creates nothing, so a test can start without the directory.
    // Different values of sub keep the stores of one test apart.
    fs::path File(const std::string& sub = {}) const {
        return (sub.empty() ? dir_.Path() : dir_.Path() / sub) / KeyValueStore::kDefaultFileName;
    }

    ScratchDir dir_;
    testing_support::LogCapture log_;
};
}  // namespace

TEST_F(KeyValueStoreTest, AMissingFileIsAnEmptyStoreThatWritesOnlyWhenChanged) {
    const fs::path file = File("not-yet");
    KeyValueStore store(file);
    EXPECT_FALSE(store.HasKey("userData"));
    EXPECT_EQ(store.GetString("userData"), std::nullopt);
    EXPECT_EQ(store.GetString("userData", "fallback"), "fallback");
    // Deleting from an empty store changes nothing and so must not write: even the parent
    // directory stays absent until the first SetString.
    store.DeleteKey("userData");
    store.DeleteAll();
    EXPECT_FALSE(fs::exists(file.parent_path()));

    store.SetString("userData", "{}");
    // Compared as parsed JSON, which leaves spacing and layout of the file free.
    EXPECT_EQ(ParseJson(ReadAll(file), "prefs"), Json({{"userData", "{}"}}));
    EXPECT_TRUE(log_.Of(log::Level::Warning).empty());
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopeningExactly) {
    // A value that is itself JSON must come back as the same text, not as an object. The empty key
    // and the empty value are ordinary entries, distinct from absent ones.
    const std::map<std::string, std::string> values = {
        {"userData", R"({"gameLevel":3,"slotsInfo":[{"x":0,"y":1}],"name":"a \"quoted\" \\ path"})"},
        {"", "the empty key"},
        {"empty value", ""},
        {"lines", "one\ntwo\r\n\tthree"},
        {"language", "中文 · English · ελληνικά"},
        {"big", std::string(100000, 'x')},
    };
    {
        KeyValueStore store(File());
        for (const auto& [key, value] : values) store.SetString(key, value);
    }
    KeyValueStore reopened(File());
    for (const auto& [key, value] : values) EXPECT_EQ(reopened.GetString(key), value) << key;

    reopened.SetString("userData", "{}");
    reopened.DeleteKey("big");
    // The store named reopened is still alive here, so its changes must be on disk when each call
    // returns, not when it is destroyed.
    KeyValueStore third(File());
    EXPECT_EQ(third.GetString("userData"), "{}");
    EXPECT_FALSE(third.HasKey("big"));
    EXPECT_EQ(third.GetString("lines"), values.at("lines"));

    third.DeleteAll();
    // Deleting everything leaves a file with an empty object rather than no file.
    EXPECT_EQ(ParseJson(ReadAll(File()), "prefs"), Json::object());
    EXPECT_FALSE(KeyValueStore(File()).HasKey(""));
    // After all these writes the directory holds the one file, with no temporary beside it.
    EXPECT_EQ(Names(dir_.Path()), std::set<std::string>{"prefs.json"});
}

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndKeptByteForByte) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The reasons cover broken syntax, bad encoding and valid JSON of the wrong shape. One value
    // that is no string condemns the whole file: in "number value" the sound entry "a" is not
    // loaded either.
    const std::vector<Case> cases = {
        {"not JSON", "userData = 3", "syntax error"},
        {"empty file", "", "unexpected end of input"},
        {"cut short", R"({"userData": "{\"gameLev)", "missing closing quote"},
        {"not UTF-8", "{\"userData\": \"\xff\"}", "ill-formed UTF-8"},
        {"array", R"(["userData"])", "expected a JSON object, got array"},
        {"number value", R"({"a": "x", "b": 3})", "the value of \"b\" is number, not a string"},
        {"null value", R"({"a": null})", "the value of \"a\" is null"},
        {"object value", R"({"userData": {"gameLevel": 3}})", "the value of \"userData\" is object"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the count of exactly one warning below belongs to this
        // file alone.
        log_.all.clear();
        const fs::path file = File("case" + std::to_string(i));
        WriteAll(file, c.text);
        const fs::path aside = file.string() + ".damaged-20240229-235958";

        KeyValueStore store(file);
        EXPECT_FALSE(store.HasKey("a") || store.HasKey("userData"));
        EXPECT_FALSE(fs::exists(file));
        // This has to stop the test: for the "empty file" case a missing file would also read as
        // "" and pass the next comparison.
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadAll(aside), c.text);
        ASSERT_EQ(log_.Of(log::Level::Warning).size(), 1u);
        // The name of the moved file starts with the original path too. The colon makes sure that
        // the original is named in its own right.
        EXPECT_TRUE(Contains(log_.Of(log::Level::Warning)[0], file.string() + ":")) << log_.Of(log::Level::Warning)[0];
        EXPECT_TRUE(Contains(log_.Of(log::Level::Warning)[0], aside.string())) << log_.Of(log::Level::Warning)[0];
        EXPECT_TRUE(Contains(log_.Of(log::Level::Warning)[0], c.reason)) << log_.Of(log::Level::Warning)[0];

        // The store stays usable after the damage, and writing a new file leaves the one moved
        // aside untouched.
        store.SetString("userData", "{}");
        EXPECT_EQ(KeyValueStore(file).GetString("userData"), "{}");
        EXPECT_EQ(ReadAll(aside), c.text);
    }
}

TEST_F(KeyValueStoreTest, DamageTwiceInOneSecondGetsNumberedNames) {
    const std::string base = File().string() + ".damaged-20240229-235958";
    // The clock stands still, so all three want the same name. Each opening moves the file away,
    // which frees the path for the next round; the first gets the plain name, the later ones -1
    // and -2.
    for (const std::string text : {"first", "second", "third"}) {
        WriteAll(File(), text);
        KeyValueStore store(File());
    }
    EXPECT_EQ(ReadAll(base), "first");
    EXPECT_EQ(ReadAll(base + "-1"), "second");
    EXPECT_EQ(ReadAll(base + "-2"), "third");
    EXPECT_EQ(log_.Of(log::Level::Warning).size(), 3u);
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeReadIsAnErrorNotAnEmptyStore) {
    // A directory at the file's path exists but cannot be read as a file. Taking that for an empty
    // store would hide the player's data, so opening must throw.
    fs::create_directories(File() / "inside");
    try {
        KeyValueStore store(File());
        FAIL() << "opened a directory as a store";
    } catch (const StorageError& e) {
        EXPECT_TRUE(Contains(e.what(), File().string())) << e.what();
    }
    // The inner directory is still in place, so the failed opening neither moved nor removed what
    // it found.
    EXPECT_TRUE(fs::is_directory(File() / "inside"));
}

TEST_F(KeyValueStoreTest, AFailedWriteNamesPathAndReasonAndTheNextWriteCarriesTheValue) {
    struct Case {
        const char* name;
        // Makes the next write fail, and destroys the file already written. The matching unblock
        // clears the way but does not bring that file back.
        std::function<void(const fs::path& file)> block;
        std::function<void(const fs::path& file)> unblock;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a directory where the file goes",
         [](const fs::path& f) {
             // The file must go first, as no directory can be created over it. The inner directory
             // keeps the new one from being empty.
             fs::remove(f);
             fs::create_directories(f / "inside");
         },
         [](const fs::path& f) { fs::remove_all(f); }, "Is a directory"},
        {"a file where the directory goes",
         [](const fs::path& f) {
             // Removes the store's directory and puts an empty file under its name, so the path
             // below it cannot be created.
             fs::remove_all(f.parent_path());
             WriteAll(f.parent_path(), "");
         },
         [](const fs::path& f) { fs::remove(f.parent_path()); }, "cannot create"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path file = File("case" + std::to_string(i));
        KeyValueStore store(file);
        // Written before the block, so there is a directory and a file for it to replace.
        store.SetString("kept", "1");
        c.block(file);
        try {
            store.SetString("userData", "2");
            ADD_FAILURE() << "the write did not fail";
        } catch (const StorageError& e) {
            EXPECT_TRUE(Contains(e.what(), file.string())) << e.what();
            EXPECT_TRUE(Contains(e.what(), c.reason)) << e.what();
        }
        // The failed write keeps its value in memory: the exception reports the disk, not a
        // rollback.
        EXPECT_EQ(store.GetString("userData"), "2");
        c.unblock(file);
        // Only the first case still has the directory at this point. Names would throw for the
        // second.
        if (fs::exists(file.parent_path())) {
            EXPECT_TRUE(Names(file.parent_path()).empty()) << "a temporary file was left behind";
        }

        store.DeleteKey("absent");  // changes nothing, but the store is behind the memory
        KeyValueStore reopened(file);
        // The block deleted the only copy of "kept" on disk, so finding it again shows that the
        // late write carried the whole store and not just the last change.
        EXPECT_EQ(reopened.GetString("kept"), "1");
        EXPECT_EQ(reopened.GetString("userData"), "2");
    }
}

TEST_F(KeyValueStoreTest, TextThatIsNotUtf8IsRefusedBeforeAnythingChanges) {
    KeyValueStore store(File());
    // The byte 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that is cut off
    // here. The first call tests the value, the second the key.
    EXPECT_THROW(store.SetString("userData", "\xff\xfe"), std::invalid_argument);
    EXPECT_THROW(store.SetString("\xc3", "value"), std::invalid_argument);
    EXPECT_FALSE(store.HasKey("userData"));
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(KeyValueStoreTest, TheDefaultStoreIsTheOneSetOrElseOpensInTheDataDirectory) {
    const auto custom = std::make_shared<KeyValueStore>(File("custom"));
    KeyValueStore::SetDefault(custom);
    EXPECT_EQ(KeyValueStore::Default(), custom);

    KeyValueStore::SetDefault(nullptr);
    // Must come before Default(), which opens the store at this directory on its first call and
    // then keeps handing out the same object.
    SetDataDir(dir_.Path() / "data");
    const auto opened = KeyValueStore::Default();
    EXPECT_EQ(opened->Path(), File("data"));
    EXPECT_EQ(KeyValueStore::Default(), opened);
    opened->SetString("userData", "{}");
    EXPECT_EQ(KeyValueStore(File("data")).GetString("userData"), "{}");
}

namespace {
class DataDirTest : public ::testing::Test {
protected:
    // A directory left set would override the environment in later tests.
    void TearDown() override { SetDataDir({}); }
    ScopedEnvVar xdg_{"XDG_DATA_HOME"};
    ScopedEnvVar home_{"HOME"};
};
}  // namespace

TEST_F(DataDirTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        // nullopt leaves the variable unset, while "" sets it to empty; the table needs both.
        std::optional<std::string> xdg, home;
        std::optional<fs::path> expected;  // nullopt: an error
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME wins", "/xdg/data", "/home/p", "/xdg/data/gemfall"},
        {"XDG_DATA_HOME alone", "/xdg/data", std::nullopt, "/xdg/data/gemfall"},
        {"HOME when XDG_DATA_HOME is unset", std::nullopt, "/home/p", "/home/p/.local/share/gemfall"},
        {"a relative XDG_DATA_HOME is ignored", "rel/data", "/home/p", "/home/p/.local/share/gemfall"},
        {"an empty XDG_DATA_HOME is ignored", "", "/home/p", "/home/p/.local/share/gemfall"},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
        {"an empty HOME is none", "rel/data", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set or unset in every case, so nothing carries over from the previous
        // one.
        c.xdg ? xdg_.Set(*c.xdg) : xdg_.Unset();
        c.home ? home_.Set(*c.home) : home_.Unset();
        if (c.expected) {
            EXPECT_EQ(DefaultDataDir(), *c.expected);
            // With no directory set, DataDir() gives the default. It must follow the environment
            // on each call, since the cases change it within one process.
            EXPECT_EQ(DataDir(), *c.expected);
        } else {
            try {
                (void)DefaultDataDir();
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "found a data directory";
            } catch (const StorageError& e) {
                EXPECT_TRUE(Contains(e.what(), "HOME")) << e.what();
                EXPECT_TRUE(Contains(e.what(), "--data-dir")) << e.what();
            }
        }
    }
}

TEST_F(DataDirTest, ASetDirectoryOverridesTheDefaultUntilCleared) {
    // The environment is fixed first, so the path expected after clearing is known.
    home_.Set("/home/p");
    xdg_.Unset();
    SetDataDir("/from/command/line");
    EXPECT_EQ(DataDir(), fs::path("/from/command/line"));
    // An empty path means no override, not the current directory.
    SetDataDir({});
    EXPECT_EQ(DataDir(), fs::path("/home/p/.local/share/gemfall"));
}

TEST_F(KeyValueStoreTest, OpeningRemovesTheTemporariesOfAKilledWriteAndNothingElse) {
    const fs::path file = File();
    {
        KeyValueStore first(file);
        first.SetString("userData", "kept");
    }
    const fs::path dir = file.parent_path();
    // Both names end in six letters or digits after ".tmp-", and the half-written content must
    // never be taken for the store's.
    for (const char* name : {"prefs.json.tmp-a1B2c3", "prefs.json.tmp-Zz9y8X"}) std::ofstream(dir / name) << "{\"half";
    // Near misses that must stay: a suffix of five characters, a temporary of another file, a
    // damaged file kept aside, and a name that goes on after the six characters.
    const std::vector<std::string> others = {"prefs.json.tmp-short", "rating.json.tmp-a1B2c3",
                                             "prefs.json.damaged-20261225-101010", "prefs.json.tmp-a1B2c3.bak"};
    for (const auto& name : others) std::ofstream(dir / name) << "x";

    KeyValueStore store(file);
    EXPECT_EQ(store.GetString("userData"), "kept");
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-a1B2c3"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-Zz9y8X"));
    for (const auto& name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
}
