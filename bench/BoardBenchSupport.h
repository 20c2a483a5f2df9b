/*
 * Sets up a scene with a main camera and one node holding the game and its hint component, sized
 * side by side; it lays no pieces itself, so a benchmark fills the board afterwards through game.
 */
#pragma once
// A headless board of the real components for the board benchmarks.
#include <memory>

#include "board/Game.h"
#include "board/GameHint.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace bench_support {

struct Board {
    explicit Board(int side) {
        engine::Node::Create("Camera", scene.Root())->AddComponent<engine::Camera>()->isMain = true;
        auto node = engine::Node::Create("Game", scene.Root());
        game = node->AddComponent<gemfall::Game>();
        hint = node->AddComponent<gemfall::GameHint>();
        game->templateBubble = engine::Prefab::Load("Prefabs/Bubble");
        game->bubbleRoot = engine::Node::Create("BubbleRoot", node);
        game->xCount = side;
        game->yCount = side;
        // Starts the components, so the prefab, bubble root and counts are assigned first.
        scene.RunFrame();
    }
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    engine::Ref<gemfall::Game> game;
    engine::Ref<gemfall::GameHint> hint;
};

}  // namespace bench_support
