#pragma once
// A board on a headless scene: a game node with a Game component built in
// code (so each test picks its size), its board root and the piece prefab.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stage/MainCam.h"
#include "board/Game.h"
#include "piece/Bubble.h"
#include "platform/app/Screen.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/util/Json.h"

namespace gemfall::test {

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GEMFALL_TEST_ASSETS);
        // 540 x 960 is the design shape: the fitted view is 10.8 x 19.2 units.
        engine::Screen::Reset();
        const auto camNode = engine::Node::Create("Camera", scene.Root());
        camNode->AddComponent<engine::Camera>()->isMain = true;
        camNode->AddComponent<MainCam>();
    }

    // A board of `columns` x `rows` cells of `size`, slots built on the first frame.
    // A board made before is destroyed first.
    Game& MakeBoard(int columns, int rows, engine::Vec2 size = {1, 1}) {
        if (gameNode) engine::Node::DestroyImmediate(gameNode);
        gameNode = engine::Node::Create("Game", scene.Root());
        bubbleRoot = engine::Node::Create("BubbleRoot", gameNode);
        game = gameNode->AddComponent<Game>();
        game->templateBubble = engine::Prefab::Load("Prefabs/Bubble");
        game->bubbleRoot = bubbleRoot;
        game->xCount = columns;
        game->yCount = rows;
        game->bubbleSize = size;
        scene.RunFrame();
        return *game;
    }

    // Lays a board from rows written top row first (as read), one character per
    // cell: B G O P R for the colours, '.' for empty.
    void Lay(const std::vector<std::string>& topFirst) {
        engine::Json map = engine::Json::array();
        for (auto row = topFirst.rbegin(); row != topFirst.rend(); ++row) {
            engine::Json line = engine::Json::array();
            for (const char c : *row) line.push_back(ColorIndex(c));
            map.push_back(std::move(line));
        }
        game->GuideGenBubbles(map);
    }

    static int ColorIndex(char c) {
        switch (c) {
            case 'B':
                return 0;
            case 'G':
                return 1;
            case 'O':
                return 2;
            case 'P':
                return 3;
            case 'R':
                return 4;
            default:
                return -1;
        }
    }

    BubbleSlot& SlotAt(int x, int y) const { return *game->GetSlotByCoord({x, y}); }
    engine::Ref<Bubble> PieceAt(int x, int y) const { return SlotAt(x, y).GetPiece(); }

    engine::Scene scene{std::make_unique<engine::ManualClock>(1.0 / 30.0)};
    engine::Ref<engine::Node> gameNode;
    engine::Ref<engine::Node> bubbleRoot;
    engine::Ref<Game> game;
};

}  // namespace gemfall::test
