// The desktop's rewarded video: the overlay through the whole advert path
// (Advert -> NativeCtrl -> DesktopNative -> overlay -> answer message), its
// real-time countdown, its single answer, and the touches it keeps from the
// game below; and which keys and modes show it at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/NativeTestSupport.h"
#include "app/GameApp.h"
#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/render/SdlRenderDevice.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldRenderer.h"
#include "services/Language.h"
#include "native/Advert.h"
#include "native/desktop/AdvertSettings.h"
#include "native/desktop/DesktopNative.h"
#include "native/desktop/SimulatedVideo.h"
#include "platform/app/Screen.h"
#include "platform/async/Task.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/input/Touch.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiRaycast.h"

using namespace gemfall;
using engine::TouchPhase;

namespace {

// Plays the rewarded video with a manual clock that moves a quarter of a second per frame. A test
// starts ShowAdvert, runs a frame to have the overlay up, then taps skip or lets five seconds
// pass, and runs one more frame because the answer travels through the main thread queue. Until
// that frame the task is not done, even if the overlay has already answered. One fixture uses a
// bare scene with a single button below the overlay, the other the real main menu. Screen size,
// time scale, resource root and backend are shared by the process, so they are put back
// afterwards.
constexpr double kStep = 0.25;  // exact in binary, so the countdown lands on whole seconds

// One rewarded key for the tests in which the choice of key makes no difference; the table of keys
// further down covers the others.
std::string Rewarded() { return std::string(Advert::ADVERT_EVENT_FAIL_REVIVE); }

// A scene whose game canvas is one full-screen button, and the desktop
// backend answering in `mode`.
class SimulatedVideoTest : public native_test::NativeFixture {
protected:
    // The base fixture goes first, as the clock and the root node used here come from its scene.
    void SetUp() override {
        NativeFixture::SetUp();
        static_cast<engine::ManualClock&>(scene_.Clock()).SetStep(kStep);
        engine::Screen::SetSize(1080, 1920);
        auto canvas = engine::Node::Create("Game", scene_.Root());
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto pad = engine::Node::Create("Board", canvas);
        auto rect = pad->AddComponent<engine::RectTransform>();
        // Anchors in opposite corners stretch the button's area with the canvas, so a tap at any
        // point of the screen would reach it if nothing lay above.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        pad->AddComponent<engine::Image>()->raycastTarget = true;
        // The counter is how the tests notice a touch that got through to the game.
        pad->AddComponent<engine::Button>()->AddListener([this] { ++gameTaps_; });
        game_ = canvas;
    }
    // Undoes the shared settings and removes the game's canvas while the scene still exists, then
    // leaves the rest to the base fixture.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        if (game_) engine::Node::DestroyImmediate(game_);
        engine::Screen::Reset();
        NativeFixture::TearDown();
    }

    // The policy is set before the backend is handed over, so no advert can be answered by the
    // initial one.
    void UseMode(AdvertMode mode) {
        auto desktop = std::make_shared<DesktopNative>();
        desktop->SetAdvertPolicy(DesktopNative::ForMode(mode));
        MakeCtrl(desktop);
    }

    // Searches the whole scene, since the overlay is not put under a node the test knows. The
    // result is null when no video is up, which the tests also use as the sign that it has left.
    engine::Ref<SimulatedVideo> Video() const {
        std::vector<engine::Ref<SimulatedVideo>> found;
        scene_.Root()->GetComponentsInChildren(found);
        return found.empty() ? nullptr : found.front();
    }
    // The placeholder turns a missing overlay into a readable mismatch instead of a null
    // dereference.
    std::string Countdown() const { return Video() ? Video()->countdownText->GetText() : "(gone)"; }

    void Tap(engine::Vec2 at) {
        // Hit areas come from the layout, and an overlay created a moment ago may not have one
        // yet.
        scene_.Service<engine::CanvasRenderer>().Layout();
        auto& events = scene_.Service<engine::UiEventSystem>();
        // Press and release at the same point make up one tap, with no frame and so no clock time
        // in between.
        events.Feed(TouchPhase::Began, at);
        events.Feed(TouchPhase::Ended, at);
    }
    engine::Vec2 SkipButtonCentre() {
        scene_.Service<engine::CanvasRenderer>().Layout();
        // Looks the button up by its handler, so the test does not depend on where it sits in the
        // prefab.
        const auto button = engine::Button::FindByHandler(*scene_.Root(), "OnClickSkipVideo");
        const engine::Rect r = button->GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void RunSeconds(double seconds) {
        // Runs one frame per quarter second: 4.75 takes 19 frames and 0 takes none. The small
        // margin keeps a rounding error from adding a frame.
        for (double t = 0; t < seconds - 1e-9; t += kStep) scene_.RunFrame();
    }

    int gameTaps_ = 0;
    engine::Ref<engine::Node> game_;
};

}  // namespace

TEST_F(SimulatedVideoTest, SkippingAnswersSkipAndWatchingToTheEndAnswersOkOnceThenTheOverlayLeaves) {
    struct Case {
        std::string label;
        std::optional<double> skipAfter;  // none: watched to the end
        int expected;
    };
    // The video lasts five seconds, so 4.75 is the last frame at which skipping is still possible.
    const std::vector<Case> cases = {
        {"skipped at once", 0.0, Advert::ADVERT_STATUS_SKIP},
        {"skipped a moment before the end", 4.75, Advert::ADVERT_STATUS_SKIP},
        {"watched to the end", std::nullopt, Advert::ADVERT_STATUS_OK},
    };
    UseMode(AdvertMode::VIDEO);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Task<int> flow = Advert::Instance().ShowAdvert(Rewarded());
        scene_.RunFrame();
        ASSERT_TRUE(Video()) << "the video shows";
        // Holds on to this one overlay, so that the check further down can see the reference turn
        // empty when the node is destroyed.
        engine::Ref<SimulatedVideo> video = Video();
        if (c.skipAfter) {
            RunSeconds(*c.skipAfter);
            EXPECT_FALSE(flow.IsDone()) << "no answer before the skip";
            Tap(SkipButtonCentre());
            // The first press has already answered; this one must not post a second status.
            video->OnClickSkipVideo();  // a second press of the same overlay
        } else {
            // Stops one frame short of the end to show that the answer does not come early; the
            // next quarter second completes the five.
            RunSeconds(4.75);
            EXPECT_FALSE(flow.IsDone()) << "no answer before the end";
            RunSeconds(0.25);
        }
        // The overlay has decided by now, while the task still waits for its message.
        EXPECT_TRUE(video->Answered());
        scene_.RunFrame();  // the answer is a message, delivered on the next frame
        ASSERT_TRUE(flow.IsDone());
        EXPECT_EQ(flow.Result(), c.expected);
        EXPECT_FALSE(video) << "the overlay destroyed itself";
        EXPECT_FALSE(Video());
        EXPECT_TRUE(engine::MainThreadQueue::PendingCount() == 0) << "one answer only";
        // Longer than a whole video: a countdown that had survived the skip would have run out and
        // posted another answer by then.
        RunSeconds(6);
        EXPECT_TRUE(engine::MainThreadQueue::PendingCount() == 0);
    }
}

TEST_F(SimulatedVideoTest, TheCountdownRunsInRealTimeWhateverTheTimeScale) {
    UseMode(AdvertMode::VIDEO);
    // Zero is the telling case, as a countdown in scaled time would stand still; 0.25 and 3 would
    // make it too slow or too fast.
    for (const float scale : {1.0f, 0.0f, 0.25f, 3.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        engine::Task<int> flow = Advert::Instance().ShowAdvert(Rewarded());
        std::vector<std::string> shown;
        // One round is one frame plus three quarters of a second, so the text is read at the start
        // of each second: 5, 4, 3, 2, 1.
        for (int second = 0; second < 5; ++second) {
            scene_.RunFrame();
            shown.push_back(Countdown());
            RunSeconds(0.75);
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
        EXPECT_FALSE(flow.IsDone());
        // After the loop 4.75 seconds have passed since the overlay appeared. One more frame ends
        // the video and the second delivers the answer.
        RunSeconds(0.5);
        ASSERT_TRUE(flow.IsDone());
        EXPECT_EQ(flow.Result(), Advert::ADVERT_STATUS_OK);
    }
}

TEST_F(SimulatedVideoTest, TheOverlayKeepsEveryTouchFromTheGameBelow) {
    UseMode(AdvertMode::VIDEO);
    // Near two corners, high up, and in the centre, which is the same point that reaches the
    // game's button just below.
    const std::vector<engine::Vec2> away = {{20, 20}, {540, 200}, {1060, 1900}, {540, 960}};
    // Taps once without a video first. Otherwise a counter that stays put later could simply mean
    // that the button never worked.
    Tap({540, 960});
    ASSERT_EQ(gameTaps_, 1) << "the game's button takes a tap while no video shows";

    engine::Task<int> flow = Advert::Instance().ShowAdvert(Rewarded());
    scene_.RunFrame();
    for (const auto at : away) {
        SCOPED_TRACE(at.x);
        Tap(at);
        // The game can also ask whether a touch is on the interface, and that has to be true
        // wherever the overlay lies.
        EXPECT_TRUE(engine::IsPointerOverUi(at));
    }
    EXPECT_EQ(gameTaps_, 1);
    EXPECT_FALSE(flow.IsDone()) << "touching the overlay outside its button answers nothing";

    Tap(SkipButtonCentre());
    scene_.RunFrame();
    ASSERT_TRUE(flow.IsDone());
    EXPECT_EQ(flow.Result(), Advert::ADVERT_STATUS_SKIP);
    // The tap that closes the video must not also count as a tap on the game underneath.
    EXPECT_EQ(gameTaps_, 1);
    Tap({540, 960});
    EXPECT_EQ(gameTaps_, 2) << "the game takes touches again";
}

TEST_F(SimulatedVideoTest, OnlyRewardedKeysInVideoModeShowTheVideoAndEveryKeyIsAnswered) {
    const std::vector<std::string_view> rewarded = {
        Advert::ADVERT_EVENT_SIGN_IN_DOUBLE, Advert::ADVERT_EVENT_MISSION_END_DOUBLE, Advert::ADVERT_EVENT_FAIL_REVIVE,
        Advert::ADVERT_EVENT_FAIL_GET_STAR, Advert::ADVERT_EVENT_GAME_END_DOUBLE};
    const std::vector<std::string_view> plain = {Advert::ADVERT_EVENT_SHOW_BANNER, Advert::ADVERT_EVENT_HIDE_BANNER,
                                                 Advert::ADVERT_EVENT_BACK_HOME, Advert::ADVERT_EVENT_MISSION_END,
                                                 Advert::ADVERT_EVENT_GAME_END};
    struct Case {
        AdvertMode mode;
        bool isRewarded;
        bool showsVideo;
        int atOnce;  // the status answered without a video
    };
    // The mode matters for rewarded keys alone: the plain ones are answered OK in all three modes,
    // even when there are no adverts. The zero in the first row is not read, because that case
    // ends by skipping.
    const std::vector<Case> cases = {
        {AdvertMode::VIDEO, true, true, 0},
        {AdvertMode::VIDEO, false, false, Advert::ADVERT_STATUS_OK},
        {AdvertMode::INSTANT, true, false, Advert::ADVERT_STATUS_OK},
        {AdvertMode::INSTANT, false, false, Advert::ADVERT_STATUS_OK},
        {AdvertMode::NONE, true, false, Advert::ADVERT_STATUS_NO_AD},
        {AdvertMode::NONE, false, false, Advert::ADVERT_STATUS_OK},
    };
    for (const auto& c : cases) {
        UseMode(c.mode);
        for (const std::string_view key : c.isRewarded ? rewarded : plain) {
            SCOPED_TRACE(std::string(AdvertSettings::ModeName(c.mode)) + " " + std::string(key));
            EXPECT_EQ(Advert::IsRewarded(key), c.isRewarded);
            engine::Task<int> flow = Advert::Instance().ShowAdvert(std::string(key));
            // Needed in both branches: it brings up the video, or delivers the status answered at
            // once.
            scene_.RunFrame();
            EXPECT_EQ(static_cast<bool>(Video()), c.showsVideo);
            if (c.showsVideo) {
                // Calls the handler directly, as touch handling is tested elsewhere and just the
                // answer counts here.
                Video()->OnClickSkipVideo();
                scene_.RunFrame();
                ASSERT_TRUE(flow.IsDone());
                EXPECT_EQ(flow.Result(), Advert::ADVERT_STATUS_SKIP);
            } else {
                ASSERT_TRUE(flow.IsDone());
                EXPECT_EQ(flow.Result(), c.atOnce);
            }
        }
        engine::Node::DestroyImmediate(node_);
        node_ = nullptr;
    }
}

TEST_F(SimulatedVideoTest, AVideoThatCannotBeShownIsAnsweredAsAnError) {
    std::vector<int> answers;
    native_test::LogLines log;
    // The scratch directory has no prefabs, so loading the overlay must fail.
    engine::Resources::SetRoot(data_.Path());  // assets without the overlay's prefab
    // A prefab cached by an earlier test would be found despite the new root. The cache is cleared
    // again afterwards, so that nothing from this root remains.
    engine::Prefab::ClearCache();
    // The policy is called directly, without a controller or its queue, so the error status has to
    // arrive before the call returns.
    DesktopNative::ForMode(AdvertMode::VIDEO)(Rewarded(), [&](int status) { answers.push_back(status); });
    engine::Resources::SetRoot({});
    engine::Prefab::ClearCache();
    EXPECT_EQ(answers, std::vector<int>{Advert::ADVERT_STATUS_ERROR});
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "cannot show the video"), 1);
    EXPECT_FALSE(Video());
}

namespace {

// The shipped main scene, drawn offscreen at phone size, with the desktop
// backend in video mode. GEMFALL_VIDEO_SHOTS=DIR keeps a picture per language.
class SimulatedVideoSceneTest : public ::testing::Test {
protected:
    // The order matters: data directory, screen size, render device and backend are in place
    // before the main scene is built, so the scene starts with them and not with the real ones.
    void SetUp() override {
        engine::SetDataDir(data_.Path());
        // Messages left over from an earlier test would otherwise be delivered in this scene's
        // first frames.
        engine::MainThreadQueue::Clear();
        engine::Screen::SetSize(540, 960);
        device_ = engine::SdlRenderDevice::Offscreen({540, 960});
        engine::SpriteLibrary::SetDevice(device_.get());
        engine::Audio::SetBackend(std::make_shared<engine::NullAudioBackend>());
        auto desktop = std::make_shared<DesktopNative>();
        desktop->SetAdvertPolicy(DesktopNative::ForMode(AdvertMode::VIDEO));
        NativeCtrl::UseBackend(desktop);
        scene_ = std::make_unique<engine::Scene>(std::make_unique<engine::ManualClock>(kStep));
        app::GameApp::BuildMainScene(*scene_, nullptr);
        scene_->RunFor(2.0);  // the main menu is up
    }
    void TearDown() override {
        // The scene goes first while everything it uses still exists. The cached sprites are
        // dropped before the device they were loaded for is destroyed.
        scene_.reset();
        engine::SpriteLibrary::SetDevice(nullptr);
        engine::SpriteLibrary::ClearCache();
        device_.reset();
        engine::Audio::SetBackend(nullptr);
        NativeCtrl::UseBackend(nullptr);
        engine::MainThreadQueue::Clear();
        engine::Screen::Reset();
        Language::ResetInstance();
        engine::SetDataDir({});
    }
    void Shoot(const std::string& name) {
        const char* dir = std::getenv("GEMFALL_VIDEO_SHOTS");
        // Unset and empty both mean that no pictures are wanted, so an ordinary run writes no
        // files.
        if (!dir || !*dir) return;
        auto& world = scene_->Service<engine::WorldRenderer>();
        scene_->Service<engine::CanvasRenderer>().Layout();
        // The device is lent to the renderer for this one picture and taken away again, so the
        // other frames of the test are not drawn.
        world.SetDevice(device_.get());
        world.RenderFrame();
        world.SetDevice(nullptr);
        device_->SavePng(std::filesystem::path(dir) / name);
    }

    // Members are destroyed from the last to the first, so even without TearDown the scene would
    // go before the device, and the directory last.
    testing_support::ScratchDir data_;
    std::unique_ptr<engine::SdlRenderDevice> device_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace

TEST_F(SimulatedVideoSceneTest, OverTheMainMenuItShowsTheWordsOfEachLanguageAndItsSkipButtonTakesTheTap) {
    const std::vector<std::pair<LANGUAGE_TYPE, std::string>> languages = {
        {LANGUAGE_TYPE::EN, "en"}, {LANGUAGE_TYPE::CN, "cn"}, {LANGUAGE_TYPE::FT, "ft"}};
    for (const auto& [language, code] : languages) {
        SCOPED_TRACE(code);
        // The language is changed before the advert starts, so the overlay comes up in it and does
        // not have to switch while showing.
        Language::Instance().ChangeLanguage(language);
        engine::Task<int> flow = Advert::Instance().ShowAdvert(Rewarded());
        // Between one and two of the five seconds have then passed, which is why the countdown is
        // expected to read 4 below.
        scene_->RunFor(1.6);
        std::vector<engine::Ref<SimulatedVideo>> videos;
        scene_->Root()->GetComponentsInChildren(videos);
        // Exactly one also means that the overlay of the language before has left the scene.
        ASSERT_EQ(videos.size(), 1u);
        const auto overlay = videos[0]->GetNode();
        // These words are pictures, not text, so the language shows in which sprite each image
        // displays.
        for (const char* word : {"Card/Ribbon/Title", "Card/Hint", "Card/Skip/Caption"}) {
            const auto image = overlay->Find(word)->GetComponent<engine::Image>();
            const std::string name = image->Sprite()->name;
            ASSERT_TRUE(image->OverrideSprite()) << word;
            // The sprite's own name selects the file in the language's folder, and the picture
            // shown has to use that file's texture. This holds for English as well, which also
            // goes through an override.
            EXPECT_EQ(image->OverrideSprite()->texture,
                      engine::SpriteLibrary::Load("Image/" + code + "/" + name)->texture)
                << word;
        }
        EXPECT_EQ(videos[0]->countdownText->GetText(), "4");
        Shoot("simulated_video_" + code + ".png");

        // Refreshes the layout so that the button's rectangle is current before its centre is
        // computed.
        scene_->Service<engine::CanvasRenderer>().Layout();
        const auto skip = engine::Button::FindByHandler(*overlay, "OnClickSkipVideo");
        const engine::Rect r = skip->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        // Asks what a touch at this point would hit first. In the full menu another canvas could
        // lie above the overlay, which the bare scene of the other tests cannot show.
        EXPECT_EQ(engine::UiEventSystem::ButtonOf(engine::UiRaycast(centre)), skip) << "nothing covers the button";
        auto& events = scene_->Service<engine::UiEventSystem>();
        events.Feed(TouchPhase::Began, centre);
        events.Feed(TouchPhase::Ended, centre);
        // Delivers the answer to the skip, and leaves the scene ready for the next language.
        scene_->RunFrame();
        ASSERT_TRUE(flow.IsDone());
        EXPECT_EQ(flow.Result(), Advert::ADVERT_STATUS_SKIP);
    }
}
