// The panel's wait hook, and the debug panel's hidden test button.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "services/SoundManager.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelDebug.h"

using namespace gemfall;

// OnStartFinish is the hook through which a panel tells its opener that it is ready. The callback
// is kept after a call, so two reports give two calls, and a report before one is set must pass
// without effect.
TEST(UIPanel, StartFinishFiresTheWaitCallbackEachTimeAndKeepsIt) {
    engine::Scene scene(std::make_unique<engine::ManualClock>());
    auto panel = engine::Node::Create("Panel", scene.Root())->AddComponent<UIPanel>();
    panel->OnStartFinish();  // no callback: nothing happens
    int calls = 0;
    panel->SetWaitInitCallback([&calls](const engine::Error& err, int res) {
        EXPECT_FALSE(err);
        EXPECT_EQ(res, 0);
        ++calls;
    });
    panel->OnStartFinish();
    panel->OnStartFinish();
    EXPECT_EQ(calls, 2);
}

TEST(UIPanelDebug, HidesItsTestButtonAndTheButtonOnlyClicks) {
    engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
    auto backend = std::make_shared<engine::NullAudioBackend>();
    // The backend is set for the whole process, not for this scene, so it is taken back at the end
    // of the test.
    engine::Audio::SetBackend(backend);
    {
        // The scene lives in an inner block so that it and its sounds are gone before the backend
        // is removed.
        engine::Scene scene(std::make_unique<engine::ManualClock>());
        auto sound = engine::Node::Create("Sound");
        sound->AddComponent<engine::AudioSource>();
        sound->AddComponent<engine::AudioSource>();
        sound->AddComponent<SoundManager>();
        // The sound node joins the scene only after both sources and the manager have been added.
        sound->SetParent(scene.Root());

        auto root = engine::Node::Create("Debug", scene.Root());
        auto button = engine::Node::Create("BtnMediationTest", root);
        auto panel = root->AddComponent<UIPanelDebug>();
        // Assigned before the frame, because the panel hides this button when it starts.
        panel->btnMediationTest = button;
        scene.RunFrame();
        EXPECT_FALSE(button->ActiveSelf());

        // Leaves only the press to be counted: one effect with the clip "button" and no other
        // request.
        backend->ClearRequests();
        panel->OnClickBtnMediationTest();
        ASSERT_EQ(backend->Requests().size(), 1u);
        EXPECT_EQ(backend->Requests()[0].op, engine::NullAudioBackend::Op::PlayEffect);
        EXPECT_EQ(backend->Requests()[0].clip, "button");
    }
    engine::Audio::SetBackend(nullptr);
}
