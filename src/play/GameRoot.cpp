#include "play/GameRoot.h"

#include <exception>
#include <string>
#include <string_view>

#include "board/GameLevelInfo.h"
#include "platform/async/Error.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PrefabLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/util/Log.h"
#include "services/GameUtils.h"
#include "services/JsonUtil.h"

namespace gemfall {

void GameRoot::Reflect(engine::TypeBuilder<GameRoot>& t) {
    t.Field("gameTemplate", &GameRoot::gameTemplate);
}
GEMFALL_REGISTER_COMPONENT(GameRoot)

namespace {

// Start-up goes on after a failure: a broken tutorial file must not also lose the player's record.
template <class F>
void Step(std::string_view what, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        engine::log::Error("GameRoot: could not " + std::string(what) + ": " + e.what());
        GameUtils::ErrorHandle(engine::Error::Current());
    }
}

}  // namespace

void GameRoot::Start() {
    if (gameTemplate)
        Step("copy the game node", [&] { engine::Instantiate(gameTemplate, GetNode()); });
    else
        engine::log::Warning("GameRoot: no gameTemplate; the play scene has no board");
    JsonUtil& json = JsonUtil::Instance();
    // The game reads it before the scene, to refuse a damaged one; a scene on its own (tests, tools) reads it here.
    if (!GameLevelInfo::Instance().LevelInfo()) Step("load the level table", [&] { json.Load(DATA::GAME_LEVEL); });
    Step("load the player record", [&] { json.Load(DATA::USER); });
    Step("load the tutorial boards", [&] { json.Load(DATA::GAME_GUIDE); });
}

}  // namespace gemfall
