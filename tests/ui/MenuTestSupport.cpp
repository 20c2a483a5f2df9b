#include "MenuTestSupport.h"

#include "native/Advert.h"
#include "platform/content/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace gemfall::test {

void MenuTestHudPanel::Reflect(engine::TypeBuilder<MenuTestHudPanel>&) {}
GEMFALL_REGISTER_COMPONENT(MenuTestHudPanel)

void MenuFixture::SetUp() {
    BoardFixture::SetUp();
    static_cast<engine::ManualClock&>(scene.Clock()).SetStep(kStep);
    engine::SetDataDir(dir.Path());
    engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(dir.Path() / "prefs.json"));
    engine::MainThreadQueue::Clear();
    engine::Audio::SetBackend(audio);
    UserData::SetInstance(nullptr);
    JsonUtil::Instance().Load(DATA::GAME_LEVEL);
    MenuTestHudPanel::journal = &journal;
    MenuTestHudPanel::reportsReady = true;

    backend->onCall = [this](const native_test::NativeCall& call) {
        if (call.name != "adsShowAdvert" && call.name != "leaderboardsShow" && call.name != "openRating") return;
        std::string args;
        for (const auto& a : call.args) {
            if (const auto* s = std::get_if<std::string>(&a)) args += " " + *s;
            if (const auto* b = std::get_if<bool>(&a)) args += *b ? " true" : " false";
        }
        journal.push_back("native " + call.name + args);
        if (call.name == "adsShowAdvert" && answerAdverts)
            NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT), "1");
    };
    NativeCtrl::UseBackend(backend);
    native = engine::Node::Create("NativeCtrl", scene.Root())->AddComponent<NativeCtrl>();

    const auto soundNode = engine::Node::Create("Sound", scene.Root());
    soundNode->AddComponent<engine::AudioSource>();
    soundNode->AddComponent<engine::AudioSource>();
    soundNode->AddComponent<SoundManager>();

    const auto uiNode = engine::Node::Create("UIRoot", scene.Root());
    const auto canvas = engine::Node::Create("Canvas", uiNode);
    canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
    ui = uiNode->AddComponent<UIRoot>();
    ui->canvasNode = canvas;
    const auto templates = engine::Node::Create("Templates", uiNode);
    templates->SetActive(false);
    ui->templates.push_back(
        {PanelName::MAIN, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelMain"), templates)});
    ui->templates.push_back(
        {PanelName::PAUSE, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelPause"), templates)});
    const auto hudTemplate = engine::Node::Create("IN_GAME", templates);
    hudTemplate->AddComponent<MenuTestHudPanel>();
    ui->templates.push_back({PanelName::IN_GAME, hudTemplate});

    const auto tipsNode = engine::Node::Create("TipsRoot", scene.Root());
    tipsCanvas = engine::Node::Create("Tips", tipsNode);
    tips = tipsNode->AddComponent<TipsRoot>();
    tips->canvasNode = tipsCanvas;
    tips->templates.push_back(
        {TipsName::ADV, engine::Instantiate(engine::Prefab::Load("Prefabs/Tips/TipsAdv"), templates)});
    tips->templates.push_back(
        {TipsName::REWARD, engine::Instantiate(engine::Prefab::Load("Prefabs/Tips/TipsReward"), templates)});

    hud = std::make_unique<RecordingHud>();
    const auto gameInstance = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
    game = gameInstance->GetComponent<Game>();
    logic = gameInstance->GetComponent<GameLogic>();
    score = gameInstance->GetComponent<GameScore>();
    audio->ClearRequests();
}

void MenuFixture::TearDown() {
    // The static pointer leads into this fixture's journal. Panels test it for null before
    // writing, so one that wakes later writes nothing instead of reaching a dead vector.
    MenuTestHudPanel::journal = nullptr;
    hud.reset();
    engine::MainThreadQueue::Clear();
    NativeCtrl::UseBackend(nullptr);
    engine::Audio::SetBackend(nullptr);
    engine::KeyValueStore::SetDefault(nullptr);
    engine::SetDataDir({});
    UserData::SetInstance(nullptr);
}

// A failed ASSERT returns from Press only: the test is marked as failed but its next lines still
// run.
void MenuFixture::Press(const engine::Ref<engine::Node>& root, const std::string& handler) {
    const auto button = engine::Button::FindByHandler(*root, handler);
    ASSERT_TRUE(button) << "no button calls " << handler;
    button->Click();
}

// Empty when nothing has been saved under the user data key, so check it before reading a field.
std::optional<engine::Json> MenuFixture::Stored() const {
    const auto text = engine::KeyValueStore::Default()->GetString(JsonUtil::USER_DATA_KEY);
    if (!text) return std::nullopt;
    return engine::ParseJson(*text, "userData");
}

int MenuFixture::Pieces() const {
    int n = 0;
    for (const auto& slot : game->Slots()) n += slot->HasBubble();
    return n;
}

int MenuFixture::ButtonSounds() const {
    int n = 0;
    for (const auto& r : audio->RequestsOf(engine::NullAudioBackend::Op::PlayEffect)) n += r.clip == "button";
    return n;
}

}  // namespace gemfall::test
