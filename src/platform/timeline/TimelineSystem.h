#pragma once
// The scene service that steps every live Director in the scene's Timelines
// phase, with the frame's game time (under the time scale).
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace engine {

class Director;

class TimelineSystem final : public SceneService {
public:
    explicit TimelineSystem(Scene& scene);
    ~TimelineSystem() override;
    TimelineSystem(const TimelineSystem&) = delete;
    TimelineSystem& operator=(const TimelineSystem&) = delete;

    void Add(Director& director);
    void Remove(const Director& director);
    size_t DirectorCount() const noexcept { return directors_.size(); }

private:
    void StepAll();

    Scene& scene_;
    Scene::HookId hook_;
    std::vector<WeakRef<Director>> directors_;
};

}  // namespace engine
