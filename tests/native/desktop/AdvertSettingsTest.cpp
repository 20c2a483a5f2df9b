// How the desktop answers rewarded adverts: the settings file of the data
// directory, and the command-line flag that overrides it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/ScratchEnvironment.h"
#include "native/NativeTestSupport.h"
#include "app/CommandLine.h"
#include "native/desktop/AdvertSettings.h"

using namespace gemfall;

namespace {

// Checks how a mode is chosen by writing a settings file into a scratch directory and reading it
// back. AdvertSettings::Load looks at the file alone, while AdvertSettings::Resolve also takes the
// value parsed from the command line. Both are given the directory, so File() has to build the
// same path from kFileName. VIDEO is both a valid choice and the fallback, so the count of
// warnings is what tells the two apart.
class AdvertSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir_.Path() / AdvertSettings::kFileName; }
    testing_support::ScratchDir dir_;
};

}  // namespace

TEST_F(AdvertSettingsTest, TheFileChoosesTheModeAndAnythingBrokenFallsBackToVideoWithAWarning) {
    struct Case {
        std::string label;
        std::optional<std::string> text;  // none: no file
        AdvertMode expected;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"no file", std::nullopt, AdvertMode::VIDEO, 0},
        {"video", R"({"mode": "video"})", AdvertMode::VIDEO, 0},
        {"instant", R"({"mode": "instant"})", AdvertMode::INSTANT, 0},
        {"none", R"({"mode": "none"})", AdvertMode::NONE, 0},
        {"no mode member", R"({"other": 1})", AdvertMode::VIDEO, 0},
        {"unknown mode", R"({"mode": "sometimes"})", AdvertMode::VIDEO, 1},
        {"mode of the wrong case", R"({"mode": "Instant"})", AdvertMode::VIDEO, 1},
        {"mode not a text", R"({"mode": 2})", AdvertMode::VIDEO, 1},
        {"not an object", R"(["instant"])", AdvertMode::VIDEO, 1},
        {"not JSON", "mode = instant", AdvertMode::VIDEO, 1},
        {"cut short", R"({"mode": "inst)", AdvertMode::VIDEO, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the previous case's file, so that "no file" really has none. Removing a file that
        // is not there is no error.
        std::filesystem::remove(File());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before Load reads it.
        if (c.text) std::ofstream(File()) << *c.text;
        native_test::LogLines log;
        EXPECT_EQ(AdvertSettings::Load(dir_.Path()).mode, c.expected);
        EXPECT_EQ(log.Warnings(), c.warnings);
    }
}

TEST_F(AdvertSettingsTest, AnUnreadableFileFallsBackToVideoWithAWarning) {
    // A directory under the file's name exists but cannot be read as text, which sets this apart
    // from a missing file, where no warning is due.
    std::filesystem::create_directory(File());
    native_test::LogLines log;
    EXPECT_EQ(AdvertSettings::Load(dir_.Path()).mode, AdvertMode::VIDEO);
    EXPECT_EQ(log.Warnings(), 1);
}

TEST_F(AdvertSettingsTest, TheFlagOverridesTheFileAndABadValueIsAnError) {
    // The file says "none" because that differs from the VIDEO fallback: the case without
    // arguments passes only if the file was read.
    std::ofstream(File()) << R"({"mode": "none"})";
    struct Case {
        std::vector<std::string> args;
        std::optional<AdvertMode> resolved;  // none: the command line is refused
    };
    // A repeated flag takes its last value, and a following flag such as --headless is not
    // accepted as the value.
    const std::vector<Case> cases = {
        {{}, AdvertMode::NONE},
        {{"--adverts", "video"}, AdvertMode::VIDEO},
        {{"--adverts", "instant"}, AdvertMode::INSTANT},
        {{"--adverts", "none"}, AdvertMode::NONE},
        {{"--adverts", "instant", "--adverts", "video"}, AdvertMode::VIDEO},
        {{"--adverts", "always"}, std::nullopt},
        {{"--adverts", ""}, std::nullopt},
        {{"--adverts"}, std::nullopt},
        {{"--adverts", "--headless"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const app::ParseResult parsed = app::ParseCommandLine(c.args);
        if (!c.resolved) {
            EXPECT_FALSE(parsed.options);
            EXPECT_NE(parsed.error.find("--adverts needs video, instant or none"), std::string::npos) << parsed.error;
            continue;
        }
        // Stops the test here on a refused command line, because the next line dereferences the
        // options.
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(AdvertSettings::Resolve(dir_.Path(), parsed.options->adverts).mode, *c.resolved);
    }
    EXPECT_NE(app::HelpText().find("--adverts MODE"), std::string::npos);
}
