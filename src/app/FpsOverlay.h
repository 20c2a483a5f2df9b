#pragma once
// The frame-time overlay of the window (--fps-overlay, or F3 at any time): a
// small label in the top-left corner with the work of a frame (logic and
// drawing, as the window's loop measured it) and the frames a second, both
// over the last half second. It changes twice a second, so it never keeps
// a still picture from resting.
#include <string>

#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace gemfall::app {

class FpsOverlay : public engine::Component {
    GEMFALL_COMPONENT(FpsOverlay, engine::Component)
public:
    static constexpr double REPORT_EVERY = 0.5;

    // A canvas of its own above every other, with the label; shown or hidden.
    static engine::Ref<FpsOverlay> Create(engine::Node& root, bool shown);

    // The time one frame's work took, in seconds.
    void Record(double workSeconds);
    bool Shown() const;
    // The label's text, as last set.
    std::string Line() const;

protected:
    void Update() override;

private:
    engine::Ref<engine::Text> label;
    double work = 0;
    double worst = 0;
    int frames = 0;
    double since = 0;
};

}  // namespace gemfall::app
