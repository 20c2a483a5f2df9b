#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/async/Error.h"
#include "platform/time/Time.h"
#include "platform/tween/Playable.h"
#include "platform/util/Log.h"

namespace engine {

TweenManager::TweenManager(Scene& scene) : scene_(scene) {
    hook_ = scene_.AddHook(FramePhase::Tweens, [this] { Step(); });
}

TweenManager::~TweenManager() {
    scene_.RemoveHook(hook_);
    closing_ = true;
    const auto dropped = std::move(playing_);
    playing_.clear();
    for (const auto& p : dropped) p->End();
}

TweenManager& TweenManager::Current() {
    Scene* scene = Scene::Current();
    if (!scene) throw InvalidOperationError("tweens need a running scene (Scene::Current() is none)");
    return scene->Service<TweenManager>();
}

void TweenManager::Add(std::shared_ptr<Playable> playable) {
    if (!playable) return;
    if (closing_) {
        playable->End();
        return;
    }
    playable->createdFrame_ = scene_.Frame();
    playing_.push_back(std::move(playable));
}

int TweenManager::KillTweensOf(const Ref<Node>& node, bool complete) {
    const Node* target = node.Get();
    if (!target) return 0;
    const auto snapshot = playing_;
    int killed = 0;
    for (const auto& p : snapshot) {
        if (p->Ended() || p->IsNested()) continue;
        if (p->BoundTo(target)) {
            p->Kill(complete);
            ++killed;
        } else {
            killed += p->KillBoundInside(target, complete);
        }
    }
    return killed;
}

std::size_t TweenManager::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(playing_.begin(), playing_.end(), [](const auto& p) { return !p->Ended() && !p->IsNested(); }));
}

void TweenManager::Step() {
    const auto frame = scene_.Frame();
    const auto gameDelta = static_cast<double>(Time::DeltaTime());
    const auto realDelta = static_cast<double>(Time::UnscaledDeltaTime());
    const auto snapshot = playing_;  // callbacks may add or kill playables meanwhile
    for (const auto& p : snapshot) {
        if (p->Ended() || p->IsNested() || p->createdFrame_ >= frame) continue;
        try {
            p->Advance(p->IsRealTime() ? realDelta : gameDelta);
        } catch (const std::exception& e) {
            log::Error(std::string("[Tween] a callback failed; its tween is killed: ") + e.what());
            p->End();
        } catch (...) {
            log::Error("[Tween] a callback failed; its tween is killed");
            p->End();
        }
    }
    std::erase_if(playing_, [](const auto& p) { return p->Ended() || p->IsNested(); });
}

}  // namespace engine
