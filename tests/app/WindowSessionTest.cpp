// The game in a window, driven frame by frame as the desktop loop and the
// browser's frame callback drive it: on SDL's offscreen video driver, which a
// session accepts only when asked for by name.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "MainSceneFixture.h"
#include "app/GameServices.h"
#include "app/WindowSession.h"
#include "platform/core/Scene.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/WholeFile.h"
#include "platform/util/Json.h"
#include "ui/UIRoot.h"

using namespace gemfall::app;
namespace fs = std::filesystem;

namespace {

class WindowSessionTest : public gemfall::testing::MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        video_.Set("offscreen");
        audio_.Set("dummy");
        // The data directory is set for the engine as a whole and in the options; TearDown clears
        // the engine's before the base fixture cleans up.
        engine::SetDataDir(dir_);
        options_.dataDir = dir_.string();
        options_.windowWidth = 360;
        options_.windowHeight = 640;
        // Marks 360 x 640 as asked for; the first test expects to find that size in window.json.
        options_.windowSizeGiven = true;
    }
    void TearDown() override {
        engine::SetDataDir({});
        MainSceneFixture::TearDown();
    }

    // Members rather than locals of SetUp, so that they live through the whole test body, where
    // SDL is started.
    testing_support::ScopedEnvVar video_{"SDL_VIDEODRIVER"};
    testing_support::ScopedEnvVar audio_{"SDL_AUDIODRIVER"};
    Options options_;
};

TEST_F(WindowSessionTest, RunsFramesUntilTheWindowClosesThenKeepsItsSize) {
    {
        // Declared before the session, so it is destroyed after it. The block ends both before
        // window.json is read below.
        GameServices services;
        // Starts at -1 so that the 0 checked below must have been written by Open.
        int status = -1;
        auto session = WindowSession::Open(options_, WindowHost::Desktop, status);
        ASSERT_TRUE(session) << "status " << status;
        EXPECT_EQ(status, 0);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(session->Step());
        EXPECT_EQ(session->Scene().Frame(), 5u);
        ASSERT_TRUE(gemfall::UIRoot::Instance()) << "the main scene is built";

        // SDL queues the event and the next Step picks it up. That Step returns false without
        // running a frame, so the count stays at 5.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        EXPECT_FALSE(session->Step()) << "closing the window ends the loop";
        EXPECT_FALSE(session->Running());
        EXPECT_EQ(session->Scene().Frame(), 5u) << "no frame runs after the window closed";
    }
    const auto saved = engine::ReadWholeFile(dir_ / "window.json");
    ASSERT_TRUE(saved) << "the window's state is kept for the next run";
    const auto state = engine::Json::parse(*saved);
    EXPECT_EQ(state.at("width"), 360);
    EXPECT_EQ(state.at("height"), 640);
}

// The same options and data directory as above with only the host changed, so the missing file
// comes from the Browser host. It is looked for after the session has ended, as in the desktop
// test.
TEST_F(WindowSessionTest, ABrowserPageKeepsNoWindowState) {
    {
        GameServices services;
        int status = -1;
        auto session = WindowSession::Open(options_, WindowHost::Browser, status);
        ASSERT_TRUE(session);
        EXPECT_TRUE(session->Step());
    }
    EXPECT_FALSE(fs::exists(dir_ / "window.json"));
}

}  // namespace
