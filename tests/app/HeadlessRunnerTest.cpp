// The real main scene run headless: fitting per screen shape, dumps,
// screenshots and script errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/HeadlessRunner.h"
#include "platform/app/Screen.h"
#include "platform/content/Resources.h"
#include "platform/util/Json.h"

using namespace gemfall::app;
namespace fs = std::filesystem;

namespace {

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        dir_ = fs::temp_directory_path() / ("gemfall-headless-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::Screen::Reset();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }
    static engine::Json Read(const fs::path& p) {
        std::ifstream in(p);
        return engine::Json::parse(in);
    }
    fs::path dir_;
};

}  // namespace

TEST_F(HeadlessRun, TheMainSceneFitsEachScreenShape) {
    struct Case {
        int w, h;
        const char* mode;
        double camWidth, camHeight, match;
    };
    const std::vector<Case> cases = {
        {1080, 2340, "FIXED_WIDTH", 10.8, 23.4, 0},
        {1536, 2048, "FIXED_HEIGHT", 14.4, 19.2, 1},
        {1080, 1920, "FIXED_WIDTH", 10.8, 19.2, 0},
    };
    for (const auto& c : cases) {
        Options o;
        o.headless = true;
        o.windowWidth = c.w;
        o.windowHeight = c.h;
        o.script = Write("fit.txt", "wait 2\ndump " + (dir_ / "state.json").string() + "\n");
        HeadlessRunner runner(o);
        ASSERT_EQ(runner.Run(), 0);
        const auto state = Read(dir_ / "state.json");
        EXPECT_EQ(state["camera"]["mode"], c.mode) << c.w << "x" << c.h;
        EXPECT_NEAR(state["camera"]["camWidth"].get<double>(), c.camWidth, 0.01);
        EXPECT_NEAR(state["camera"]["camHeight"].get<double>(), c.camHeight, 0.01);
        EXPECT_DOUBLE_EQ(state["canvasMatch"].get<double>(), c.match);
        EXPECT_TRUE(state["panels"].is_array());
    }
}

TEST_F(HeadlessRun, AScreenshotHoldsTheDrawnScene) {
    Options o;
    o.headless = true;
    o.windowWidth = 270;
    o.windowHeight = 480;
    const auto shot = dir_ / "shot.png";
    o.script = Write("shot.txt", "wait 1\nscreenshot " + shot.string() + "\n");
    HeadlessRunner runner(o);
    ASSERT_EQ(runner.Run(), 0);
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 10000u) << "a drawn background, not an empty picture";
}

TEST_F(HeadlessRun, AFailingCommandStopsTheRunWithItsLine) {
    Options o;
    o.headless = true;
    o.script = Write("bad.txt", "wait 1\n\ntap-button OnClickNothing\nwait 1\n");
    HeadlessRunner runner(o);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner.Run(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.txt:3: tap-button: no visible, interactable button is bound to OnClickNothing"),
              std::string::npos)
        << err;
}

TEST_F(HeadlessRun, ABadScriptIsRefusedBeforeAnythingRuns) {
    Options o;
    o.headless = true;
    o.script = Write("syntax.txt", "wait 1\nwait for it\n");
    EXPECT_THROW(HeadlessRunner{o}, ScriptError);
}
