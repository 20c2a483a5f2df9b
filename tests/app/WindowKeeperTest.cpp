// The window kept between runs: what is read back from window.json (and what
// is refused, with a warning, leaving the default window), what --window
// overrides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/WindowKeeper.h"
#include "platform/app/WindowState.h"
#include "support/LogCapture.h"
#include "support/ScratchEnvironment.h"

namespace gemfall::app {
namespace {

namespace fs = std::filesystem;
using engine::WindowState;

TEST(WindowState, SavesAtomicallyAndReadsBackWhatWasSaved) {
    testing_support::ScratchDir dir;
    // Nothing here creates "sub", so Save has to make the missing directory itself.
    const fs::path file = dir.Path() / "sub" / "window.json";
    // The second state has no position and is saved over the first, so an x or y left over from
    // the first would break the comparison. The negative y shows that a position may lie above the
    // origin.
    for (const WindowState& state :
         {WindowState{800, 1200, 10, -20, true}, WindowState{540, 960, std::nullopt, std::nullopt, false}}) {
        state.Save(file);
        EXPECT_EQ(WindowState::Load(file), state);
    }
    int others = 0;
    // Each entry that is not the file itself adds 1.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) others += entry.path() != file;
    EXPECT_EQ(others, 0) << "no temporary left beside it";
}

TEST(WindowState, ADamagedFileIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each row breaks one rule. Cut-off text and a valid array share a reason, since both fail to
    // give an object; 80 and 99999 are numbers outside the accepted range, and 800.5 is not whole.
    const Case cases[] = {
        {"{\"width\": 800", "not a JSON object"},
        {"[800, 600]", "not a JSON object"},
        {"{\"width\": 80, \"height\": 600}", "width and height"},
        {"{\"width\": 800, \"height\": 99999}", "width and height"},
        {"{\"width\": 800.5, \"height\": 600}", "width and height"},
        {"{\"width\": 800, \"height\": 600, \"x\": 5}", "x and y go together"},
        {"{\"width\": 800, \"height\": 600, \"x\": \"5\", \"y\": 1}", "x and y must be whole numbers"},
        {"{\"width\": 800, \"height\": 600, \"fullscreen\": 1}", "fullscreen must be true or false"},
    };
    testing_support::ScratchDir dir;
    const fs::path file = dir.Path() / "window.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it. Opening it again empties the file of the previous row.
        std::ofstream(file) << c.text;
        std::string warning;
        EXPECT_EQ(WindowState::Load(file, &warning), std::nullopt);
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
    }
    std::string warning;
    // A missing file also gives no state, but it is the normal first run and so must leave the
    // warning empty.
    EXPECT_EQ(WindowState::Load(dir.Path() / "none.json", &warning), std::nullopt);
    EXPECT_TRUE(warning.empty()) << "no file is no warning";
}

TEST(WindowKeeper, OpensTheSavedWindowUnlessASizeIsGiven) {
    testing_support::ScratchDir dir;
    const WindowKeeper keeper(dir.Path() / "window.json");
    Options options;
    EXPECT_EQ(keeper.WindowToOpen(options).size, (engine::SizeI{540, 960})) << "nothing saved: the default";

    WindowState{700, 1000, 30, 40, true}.Save(keeper.File());
    const auto saved = keeper.WindowToOpen(options);
    EXPECT_EQ(saved.size, (engine::SizeI{700, 1000}));
    EXPECT_EQ(saved.x, 30);
    EXPECT_EQ(saved.y, 40);
    EXPECT_TRUE(saved.fullscreen);

    options.windowWidth = 1080;
    options.windowHeight = 1920;
    // This flag makes the given size win over the saved 700 x 1000. The saved full screen is
    // dropped along with it, or the requested size would not be seen.
    options.windowSizeGiven = true;
    const auto given = keeper.WindowToOpen(options);
    EXPECT_EQ(given.size, (engine::SizeI{1080, 1920}));
    EXPECT_FALSE(given.fullscreen);

    std::ofstream(keeper.File()) << "{broken";
    testing_support::LogCapture log;
    // Fresh options, because the ones above still carry a given size, which would hide the
    // fallback to the default.
    EXPECT_EQ(keeper.WindowToOpen(Options{}).size, (engine::SizeI{540, 960}));
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "window.json"), 1) << "the damaged file is reported";
}

}  // namespace
}  // namespace gemfall::app
