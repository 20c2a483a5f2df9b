/*
 * Passes argument lists, without a program name, to ParseCommandLine and checks the two outcomes
 * it can report: a filled options value, or no options and an error text. One test combines valid
 * flags in a single call, the other gives each bad list its own call and looks for a fragment of
 * the message.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using gemfall::app::ParseCommandLine;

TEST(CommandLine, GoodFlagsSetTheirOptions) {
    auto r = ParseCommandLine({"--headless", "--window", "1080x2340", "--fps", "30", "--data-dir", "/tmp/d",
                               "--script", "s.txt", "--step", "0.05", "--fps-overlay", "--lang", "ft"});
    // Stops the test on a parse error, because the lines below dereference options.
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->windowWidth, 1080);
    EXPECT_EQ(r.options->windowHeight, 2340);
    EXPECT_EQ(r.options->fps, 30);
    EXPECT_EQ(r.options->dataDir, "/tmp/d");
    EXPECT_EQ(r.options->script, "s.txt");
    EXPECT_DOUBLE_EQ(r.options->fixedStep, 0.05);
    EXPECT_TRUE(r.options->fpsOverlay);
    EXPECT_EQ(r.options->lang, "ft");
    EXPECT_FALSE(ParseCommandLine({}).options->fpsOverlay);
}

TEST(CommandLine, BadFlagsGetASpecificMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // A following flag is not taken as a value, hence the --data-dir case. 1e-9 is a positive
    // number but lies below the 0.0001 minimum.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--window", "540by960"}, "--window needs a size"},
        {{"--window", "0x960"}, "--window needs a size"},
        {{"--window"}, "--window needs a size"},
        {{"--fps", "fast"}, "--fps needs a whole number"},
        {{"--lang", "de"}, "--lang needs en, cn or ft"},
        {{"--lang"}, "--lang needs en, cn or ft"},
        {{"--fps", "0"}, "--fps needs a whole number"},
        {{"--data-dir", "--headless"}, "--data-dir needs a directory"},
        {{"--step", "-1", "--headless"}, "--step needs a number"},
        {{"--step", "1e-9", "--headless"}, "--step needs a number of seconds from 0.0001 to 1"},
        {{"--step", "nan", "--headless"}, "--step needs a number"},
        {{"--preview-step", "inf"}, "--preview-step needs a number"},
        {{"--script", "a.txt"}, "need --headless"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
}
