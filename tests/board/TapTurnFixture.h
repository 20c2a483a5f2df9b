#pragma once
// The shipped game node on a headless scene with a scratch record, a silent
// audio backend and injected touches: for tests that play tap turns through
// the real input path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "board/GameInput.h"
#include "board/GameScore.h"
#include "piece/Bubble.h"
#include "support/ScratchEnvironment.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Instantiate.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/KeyValueStore.h"
#include "services/SoundManager.h"
#include "services/UserData.h"

namespace gemfall::test {

class TapTurnFixture : public BoardFixture {
protected:
    explicit TapTurnFixture(double frameStep = 0.05) : step(frameStep) {}

    void SetUp() override {
        BoardFixture::SetUp();
        static_cast<engine::ManualClock&>(scene.Clock()).SetStep(step);
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(dir.Path() / "prefs.json"));
        UserData::SetInstance(nullptr);
        engine::Audio::SetBackend(audio);
        const auto sound = engine::Node::Create("Sound", scene.Root());
        sound->AddComponent<engine::AudioSource>();
        sound->AddComponent<engine::AudioSource>();
        sound->AddComponent<SoundManager>();
        engine::Input::Reset();
        engine::Input::AttachTo(scene);
        LoadGameNode();
    }
    // The shipped game node: 10 x 10 cells of 1.08 with the tap effect template, its slots built.
    void LoadGameNode() {
        gameNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
        bubbleRoot = gameNode->Find("BubbleRoot");
        game = gameNode->GetComponent<Game>();
        input = gameNode->GetComponent<GameInput>();
        score = gameNode->GetComponent<GameScore>();
        scene.RunFrame();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Audio::SetBackend(nullptr);
        engine::KeyValueStore::SetDefault(nullptr);
        UserData::SetInstance(nullptr);
    }

    // Rows top first, each 10 wide; pieces shown at once (no enter sweep here).
    void Board(std::vector<std::string> topFirst) {
        while (topFirst.size() < 10) topFirst.insert(topFirst.begin(), "..........");
        Lay(topFirst);
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
        // Sounds counts from here on, so whatever laying the board requested is left out.
        audio->ClearRequests();
    }

    // The cell must hold a piece, because the result of PieceAt is dereferenced unchecked.
    engine::Vec3 WorldOf(int x, int y) const { return PieceAt(x, y)->GetNode()->Position(); }
    engine::Vec2 ScreenOf(int x, int y) const { return engine::Camera::Main()->WorldToScreen(WorldOf(x, y)); }

    // Began gets a frame of its own, but Ended is only injected: the tap is finished by the next
    // frame, so a Settle has to follow.
    void Touch(engine::Vec2 screen) {
        engine::Input::Inject(engine::TouchPhase::Began, screen);
        scene.RunFrame();
        engine::Input::Inject(engine::TouchPhase::Ended, screen);
    }
    void Settle(double seconds = 3.0) { scene.RunFor(seconds); }

    int Sounds(const std::string& clip) const {
        const auto& r = audio->Requests();
        return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const engine::NullAudioBackend::Request& q) {
            return q.op == engine::NullAudioBackend::Op::PlayEffect && q.clip == clip;
        }));
    }
    int TapEffects() const {
        int n = 0;
        // Each comparison adds 0 or 1; an effect node that is still a child but switched off is
        // not counted.
        for (const auto& child : gameNode->Children()) n += child->Name() == "CtrlEffect" && child->ActiveSelf();
        return n;
    }
    std::optional<std::string> Saved() const { return engine::KeyValueStore::Default()->GetString("userData"); }

    double step;
    testing_support::ScratchDir dir;
    // Shared with engine::Audio, so the tests can read the requests made through the global
    // backend.
    std::shared_ptr<engine::NullAudioBackend> audio = std::make_shared<engine::NullAudioBackend>();
    engine::Ref<GameInput> input;
    engine::Ref<GameScore> score;
};

}  // namespace gemfall::test
