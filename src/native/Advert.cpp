#include "native/Advert.h"

#include "native/NativeCtrl.h"
#include "platform/content/Registry.h"
#include "services/Events.h"
#include "services/GameUtils.h"

namespace gemfall {

bool Advert::IsRewarded(std::string_view key) noexcept {
    return key == ADVERT_EVENT_SIGN_IN_DOUBLE || key == ADVERT_EVENT_MISSION_END_DOUBLE ||
           key == ADVERT_EVENT_FAIL_REVIVE || key == ADVERT_EVENT_FAIL_GET_STAR || key == ADVERT_EVENT_GAME_END_DOUBLE;
}

Advert& Advert::Instance() {
    static Advert advert;
    return advert;
}

// Unowned: the service lives for the whole process.
engine::Task<int> Advert::ShowAdvert(std::string key) {
    GameUtils::Log("[Advert ShowAdvert] event:" + key);
    Events::Emit(Events::EVENT_ADVERT_LOCK);
    // A statement of its own: the argument list holds a copy of the callback,
    // and inside the co_await expression it would live until the flow resumes,
    // so a replaced callback could not abandon this flow.
    const auto native = NativeCtrl::Instance();
    if (!native) throw engine::MissingArgumentError("NativeCtrl");
    engine::Task<int> answer = GameUtils::Taskify<int>(*native, &NativeCtrl::AdsShowAdvert, key);
    const int code = co_await std::move(answer);
    Events::Emit(Events::EVENT_ADVERT_UNLOCK);
    co_return code;
}

}  // namespace gemfall
