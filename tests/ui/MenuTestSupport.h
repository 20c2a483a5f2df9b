#pragma once
// A play scene for the menu, pause and tip tests: the shipped panel and tip
// prefabs under a panel host and a tip host, the shipped game node with a
// recording HUD, a sound manager on a null audio backend, and a native side
// that records calls and answers adverts on the next frame. `journal` lists
// panel openings and native calls in the order they happened.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/Game.h"
#include "board/GameScore.h"
#include "native/NativeCtrl.h"
#include "native/NativeTestSupport.h"
#include "support/ScratchEnvironment.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/util/Json.h"
#include "play/GameLogic.h"
#include "services/JsonUtil.h"
#include "services/SoundManager.h"
#include "services/UserData.h"
#include "support/RecordingHud.h"
#include "ui/TipsRoot.h"
#include "ui/UIPanel.h"
#include "ui/UIRoot.h"

namespace gemfall::test {

// The HUD's stand-in: says when it opens and reports ready on its first frame.
class MenuTestHudPanel : public UIPanel {
    GEMFALL_COMPONENT(MenuTestHudPanel, UIPanel)
public:
    static inline std::vector<std::string>* journal = nullptr;
    static inline bool reportsReady = true;

protected:
    void Awake() override {
        if (journal) journal->push_back("open " + GetNode()->Name());
    }
    void Start() override {
        if (journal) journal->push_back("ready " + GetNode()->Name());
        if (reportsReady) OnStartFinish();
    }
};

class MenuFixture : public BoardFixture {
protected:
    static constexpr double kStep = 0.05;
    static constexpr double kLong = 3.0;  // longer than every clip and board sweep

    void SetUp() override;
    void TearDown() override;

    // The live copy of a panel, or none.
    engine::Ref<engine::Node> Panel(PanelName name) const { return ui->GetPanel(name); }
    template <class T>
    engine::Ref<T> PanelComponent(PanelName name) const {
        const auto node = Panel(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    // Clicks the button bound to `handler` inside `root`.
    static void Press(const engine::Ref<engine::Node>& root, const std::string& handler);
    // The journal's entries, each cut at " |".
    std::vector<std::string> Steps() const { return journal; }
    std::optional<engine::Json> Stored() const;
    int Pieces() const;
    int ButtonSounds() const;

    testing_support::ScratchDir dir;
    std::shared_ptr<native_test::RecordingBackend> backend = std::make_shared<native_test::RecordingBackend>();
    std::shared_ptr<engine::NullAudioBackend> audio = std::make_shared<engine::NullAudioBackend>();
    bool answerAdverts = true;
    std::vector<std::string> journal;
    std::unique_ptr<RecordingHud> hud;
    engine::Ref<NativeCtrl> native;
    engine::Ref<UIRoot> ui;
    engine::Ref<TipsRoot> tips;
    engine::Ref<engine::Node> tipsCanvas;
    engine::Ref<GameLogic> logic;
    engine::Ref<GameScore> score;
};

}  // namespace gemfall::test
