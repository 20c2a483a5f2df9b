#include "app/GameServices.h"

#include "board/GameLevelInfo.h"
#include "native/NativeCtrl.h"
#include "platform/app/Screen.h"
#include "platform/audio/Audio.h"
#include "platform/content/PrefabLoader.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/util/Random.h"
#include "services/JsonUtil.h"
#include "services/UserData.h"

namespace gemfall::app {

GameServices::~GameServices() {
    // Those that use others first: the record saves through the store, the native side posts to the queue.
    JsonUtil::Instance().SetUserSaveObserver({});
    UserData::SetInstance(nullptr);
    NativeCtrl::UseBackend(nullptr);
    engine::MainThreadQueue::Clear();
    engine::Audio::SetBackend(nullptr);
    engine::SpriteLibrary::SetDevice(nullptr);
    engine::SpriteLibrary::ClearCache();
    engine::Prefab::ClearCache();
    engine::KeyValueStore::SetDefault(nullptr);
    engine::SetDataDir({});
    engine::Screen::Reset();
    engine::RandomService::Restore(random_);
    GameLevelInfo::Instance().Clear();
}

}  // namespace gemfall::app
