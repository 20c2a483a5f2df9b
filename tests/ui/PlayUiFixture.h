#pragma once
// The play screen on the shipped prefabs, headless: the game node, a panel
// host with the in-game HUD and the colour picker, a tip host with the
// notice, and a scratch store for the record. The HUD is open and has run its
// first frame; no board is laid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/Game.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "play/GameItem.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"
#include "support/ScratchEnvironment.h"
#include "ui/TipsRoot.h"
#include "ui/UIPanelInGame.h"
#include "ui/UIRoot.h"

namespace gemfall::test {

class PlayUiFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        engine::SetDataDir(dir.Path());
        engine::KeyValueStore::SetDefault(std::make_shared<engine::KeyValueStore>(dir.Path() / "prefs.json"));
        UserData::SetInstance(nullptr);
        JsonUtil::Instance().Load(DATA::GAME_LEVEL);

        const auto uiNode = engine::Node::Create("UI", scene.Root());
        canvas = engine::Node::Create("Canvas", uiNode);
        canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
        const auto templates = engine::Node::Create("Templates", uiNode);
        templates->SetActive(false);
        ui = uiNode->AddComponent<UIRoot>();
        ui->canvasNode = canvas;
        for (const auto& [name, path] : {std::pair{PanelName::IN_GAME, "Prefabs/Panels/PanelInGame"},
                                         std::pair{PanelName::COLOR_SELECT, "Prefabs/Panels/PanelColorSelect"}})
            ui->templates.push_back({name, engine::Instantiate(engine::Prefab::Load(path), templates)});
        tipsCanvas = engine::Node::Create("Tips", uiNode);
        tips = uiNode->AddComponent<TipsRoot>();
        tips->canvasNode = tipsCanvas;
        tips->templates.push_back(
            {TipsName::ADV, engine::Instantiate(engine::Prefab::Load("Prefabs/Tips/TipsAdv"), templates)});

        gameNode = engine::Instantiate(engine::Prefab::Load("Prefabs/Game"), scene.Root());
        bubbleRoot = gameNode->Find("BubbleRoot");
        game = gameNode->GetComponent<Game>();
        item = gameNode->GetComponent<GameItem>();
        scene.RunFrame();  // the host opens its menu on its first frame: there is none here
        ui->Open(PanelName::IN_GAME);
        hud = UIPanelInGame::Instance();
        scene.RunFrame();
        ASSERT_TRUE(hud);
        ASSERT_TRUE(item);
    }
    void TearDown() override {
        engine::KeyValueStore::SetDefault(nullptr);
        engine::SetDataDir({});
        UserData::SetInstance(nullptr);
    }

    // Lays the bottom rows (top first) of the 10 x 10 board and shows them, as the enter sweep leaves them.
    void Board(std::vector<std::string> bottom) {
        std::vector<std::string> rows(10 - bottom.size(), "..........");
        rows.insert(rows.end(), bottom.begin(), bottom.end());
        Lay(rows);
        for (const auto& slot : game->Slots())
            if (const auto node = slot->GetBubble()) node->SetActive(true);
    }

    testing_support::ScratchDir dir;
    engine::Ref<engine::Node> canvas;
    engine::Ref<engine::Node> tipsCanvas;
    engine::Ref<UIRoot> ui;
    engine::Ref<TipsRoot> tips;
    engine::Ref<UIPanelInGame> hud;
    engine::Ref<GameItem> item;
};

}  // namespace gemfall::test
