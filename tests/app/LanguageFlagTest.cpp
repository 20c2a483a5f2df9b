// --lang: the game speaks the chosen language whatever the environment says,
// and without the flag it follows the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "board/GameLevelInfo.h"
#include "platform/content/Resources.h"
#include "platform/storage/DataDir.h"
#include "platform/util/Json.h"
#include "services/Language.h"
#include "support/ScratchEnvironment.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvVar;

TEST(LanguageFlag, TheFlagOutranksTheEnvironment) {
    ScopedEnvVar vars[] = {ScopedEnvVar("LANGUAGE"), ScopedEnvVar("LC_ALL"), ScopedEnvVar("LC_MESSAGES"),
                           ScopedEnvVar("LANG")};
    // Clears all four first: in the usual locale order LANG comes last, so a value inherited from
    // the machine in any of the others would outrank the one set below.
    for (auto& v : vars) v.Unset();
    vars[3].Set("zh_TW.UTF-8");
    struct Case {
        const char* flag;  // "" for none
        const char* spoken;
    };
    // LANG alone gives "ft", so "cn" and "en" can only come from the flag; the empty flag shows
    // the fallback.
    for (const Case& c : {Case{"cn", "cn"}, Case{"en", "en"}, Case{"", "ft"}}) {
        SCOPED_TRACE(c.flag);
        testing_support::ScratchDir dir;
        fs::create_directories(dir.Path() / "data");
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the game reads it.
        std::ofstream(dir.Path() / "script.txt") << "wait 2\ndump " << (dir.Path() / "state.json").string() << "\n";
        // The language object outlives a run, so without this a case could keep the language of
        // the one before.
        gemfall::Language::ResetInstance();
        gemfall::app::Options options;
        options.headless = true;
        options.lang = c.flag;
        options.script = (dir.Path() / "script.txt").string();
        options.dataDir = (dir.Path() / "data").string();
        options.assets = GEMFALL_TEST_ASSETS;
        EXPECT_EQ(gemfall::app::GameApp(options).Run(), 0);
        std::ifstream in(dir.Path() / "state.json");
        EXPECT_EQ(engine::Json::parse(in).at("language"), c.spoken);
        // These settings are shared by the whole process, and the data folder belongs to this pass
        // of the loop, so they are cleared before the next case.
        engine::Resources::SetRoot({});
        engine::SetDataDir({});
        gemfall::GameLevelInfo::Instance().Clear();
    }
    // Keeps the last case's language from reaching later tests in the same process.
    gemfall::Language::ResetInstance();
}

}  // namespace
