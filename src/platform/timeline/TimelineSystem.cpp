#include "platform/timeline/TimelineSystem.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "platform/timeline/Director.h"

namespace engine {

TimelineSystem::TimelineSystem(Scene& scene) : scene_(scene) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = scene_.AddHook(FramePhase::Timelines, [this] { StepAll(); });
}

TimelineSystem::~TimelineSystem() { scene_.RemoveHook(hook_); }

void TimelineSystem::Add(Director& director) {
    for (const auto& w : directors_)
        if (w.Lock().Get() == &director) return;
    directors_.emplace_back(SelfRef(&director));
}

void TimelineSystem::Remove(const Director& director) {
    std::erase_if(directors_, [&](const WeakRef<Director>& w) { return w.Lock().Get() == &director; });
}

void TimelineSystem::StepAll() {
    const auto delta = static_cast<double>(Time::DeltaTime());
    const auto frame = Time::FrameCount();
    // Copied: a step may play timelines on directors not listed yet.
    const auto directors = directors_;
    bool sawDead = false;
    for (const auto& w : directors) {
        const auto d = w.Lock();
        if (!d) {
            sawDead = true;
            continue;
        }
        if (!d->Enabled() || !d->HasValidRun() || d->playFrame_ == frame) continue;
        d->Step(delta);
    }
    if (sawDead) std::erase_if(directors_, [](const WeakRef<Director>& w) { return !w; });
}

}  // namespace engine
