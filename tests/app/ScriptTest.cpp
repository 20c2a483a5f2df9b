/*
 * Feeds small scripts to ParseScript and checks what comes back, without building a runner or a
 * scene. One test parses a good script and takes the typed command out of each returned line with
 * std::get, which throws if the parser chose another type. The other goes through a table of bad
 * scripts and looks for the expected text in the ScriptError that each must throw.
 */
#include <gtest/gtest.h>

#include "app/Script.h"

using namespace gemfall::app;

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
    const auto lines = ParseScript(
        "# start\n"
        "wait 10\n"
        "\n"
        "wait 1.5s   # half a second more\n"
        "tap 270 480\n"
        "tap-button OnClickBtnStart\n"
        "tap-slot 2 4\n"
        "wait-idle\n"
        "wait-idle 2.5s\n"
        "screenshot out/a.png\n"
        "dump out/state.json\n"
        "quit\n"
        "tap-button OnClickColor 2\n"
        "follow-guide\n"
        "clock 2026-12-25T16:30:00Z\n"
        "key escape\n"
        "measure menu 120",
        "s.txt");
    // The script has 17 lines; the comment and the blank one give no entry, which leaves 15. This
    // is an ASSERT because the checks below index up to lines[14].
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0].number, 2);
    EXPECT_EQ(std::get<WaitFrames>(lines[0].command).frames, 10);
    EXPECT_DOUBLE_EQ(std::get<WaitSeconds>(lines[1].command).seconds, 1.5);
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_FLOAT_EQ(std::get<Tap>(lines[2].command).y, 480);
    EXPECT_EQ(std::get<TapButton>(lines[3].command).handler, "OnClickBtnStart");
    EXPECT_EQ(std::get<TapSlot>(lines[4].command).x, 2);
    EXPECT_DOUBLE_EQ(std::get<WaitIdle>(lines[5].command).maxSeconds, 10) << "the default limit";
    EXPECT_DOUBLE_EQ(std::get<WaitIdle>(lines[6].command).maxSeconds, 2.5);
    EXPECT_EQ(std::get<Screenshot>(lines[7].command).path, "out/a.png");
    EXPECT_EQ(std::get<Dump>(lines[8].command).path, "out/state.json");
    EXPECT_TRUE(std::holds_alternative<Quit>(lines[9].command));
    EXPECT_EQ(std::get<TapButton>(lines[10].command).handler, "OnClickColor 2") << "a handler with its argument";
    EXPECT_TRUE(std::holds_alternative<FollowGuide>(lines[11].command));
    // A file time counts 100 ns steps from 1601-01-01 UTC. This moment is 1798216200 s after 1970,
    // plus 11644473600 s between the two epochs, gives 13442689800 s, times 10^7.
    EXPECT_EQ(std::get<SetClock>(lines[12].command).utcFileTime, 134426898000000000) << "16:30 UTC as a file time";
    EXPECT_EQ(std::get<KeyPress>(lines[13].command).name, "escape");
    EXPECT_EQ(std::get<Measure>(lines[14].command).label, "menu");
    EXPECT_EQ(std::get<Measure>(lines[14].command).frames, 120);
}

TEST(Script, ABadLineNamesItsNumberAndReason) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A trailing s selects seconds, so "infs" is a bad number of seconds but "inf" a bad number of
    // frames. Number parsing in the manner of strtod accepts inf, nan and 1e300, so these rows
    // hold the check for a finite value of at most 86400, not just the syntax.
    const std::vector<Case> cases = {
        {"wait 1\njump 3\n", "s.txt:2: unknown command 'jump'"},
        {"wait soon", "s.txt:1: bad number of frames 'soon'"},
        {"\n\nwait -2s", "s.txt:3: bad number of seconds '-2s'"},
        {"wait infs", "s.txt:1: bad number of seconds 'infs'"},
        {"wait nans", "s.txt:1: bad number of seconds 'nans'"},
        {"wait 1e300s", "s.txt:1: bad number of seconds '1e300s' (0 to 86400)"},
        {"wait inf", "s.txt:1: bad number of frames 'inf'"},
        {"wait 99999999", "s.txt:1: bad number of frames '99999999'"},
        {"wait-idle infs", "s.txt:1: wait-idle takes a time limit"},
        {"wait-idle 1e9s", "s.txt:1: wait-idle takes a time limit"},
        {"tap 10", "s.txt:1: usage: tap X Y"},
        {"tap ten 5", "s.txt:1: tap needs two numbers"},
        {"tap-slot 1 -1", "s.txt:1: tap-slot needs two whole numbers"},
        {"screenshot", "s.txt:1: usage: screenshot PATH"},
        {"wait-idle 5", "s.txt:1: wait-idle takes a time limit in seconds up to 86400, e.g. 5s, not '5'"},
        {"wait-idle 0s", "s.txt:1: wait-idle takes a time limit"},
        {"wait-idle 1s 2s", "s.txt:1: usage: wait-idle [Ns]"},
        {"tap-hint 2 3", "s.txt:1: usage: tap-hint"},
        {"play-level best", "s.txt:1: usage: play-level [largest|smallest|keys]"},
        {"quit now", "s.txt:1: usage: quit"},
        {"tap-button", "s.txt:1: usage: tap-button HANDLER [ARGUMENT...]"},
        {"follow-guide 3", "s.txt:1: usage: follow-guide"},
        {"clock 2026-12-25 16:30", "s.txt:1: usage: clock YYYY-MM-DDTHH:MM:SSZ"},
        {"clock 2026-12-25T16:30:00", "s.txt:1: clock takes a UTC time as 2026-12-25T15:30:00Z"},
        {"clock 2026-02-30T10:00:00Z", "s.txt:1: clock: '2026-02-30T10:00:00Z' is no time of the calendar"},
        {"key", "s.txt:1: usage: key NAME"},
        {"key tab", "s.txt:1: key: no key 'tab' (escape, f3, up, down, left, right, enter, space, m, s)"},
        {"measure menu", "s.txt:1: usage: measure LABEL FRAMES"},
        {"measure menu 0", "s.txt:1: measure takes a whole number of frames from 1 to 100000, not '0'"},
        {"measure menu 2.5", "s.txt:1: measure takes a whole number of frames"},
    };
    for (const auto& c : cases) {
        try {
            ParseScript(c.text, "s.txt");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ScriptError& e) {
            // A substring match, so a row may give only the start of a long message, as "wait-idle
            // infs" does, while "wait-idle 5" spells out its message with the example.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
