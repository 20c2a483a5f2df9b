// One frame of 100 directors, each playing a 1 s timeline of four stock tracks
// and one custom track.
#include <benchmark/benchmark.h>

#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TrackTypes.h"

using namespace engine;

namespace {

// Reads one curve value per call, so the custom track's cost is the timeline's own work and not
// the behaviour's. It keeps no state.
struct CountingBehaviour final : timeline::ClipBehaviour {
    void ProcessFrame(const timeline::Playhead& p, const Ref<Node>&) override {
        benchmark::DoNotOptimize(p.Value("glow", 0));
    }
};
// Holds no data, so one const asset can hand out a separate behaviour on every call.
struct CountingClip final : timeline::ClipAsset {
    std::unique_ptr<timeline::ClipBehaviour> CreateBehaviour(const timeline::GraphContext&) const override {
        return std::make_unique<CountingBehaviour>();
    }
};

std::shared_ptr<const TimelineAsset> BenchTimeline() {
    // Must run before the text below is parsed, since that names BenchClips as a track type.
    timeline::TrackTypes::RegisterClips("BenchClips", false, [](const nlohmann::json&, const auto&) {
        return std::make_shared<const CountingClip>();
    });
    return TimelineAsset::FromText(R"({"duration": 1, "tracks": [
        {"type": "Position", "target": "Body", "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [1, 2], "ease": "OutBack"}]},
        {"type": "Scale", "target": "Body", "keys": [{"t": 0, "v": [1, 1]}, {"t": 0.5, "v": [1.2, 1.2]}, {"t": 1, "v": [1, 1]}]},
        {"type": "Alpha", "target": "Body", "component": "SpriteRenderer", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]},
        {"type": "Activation", "target": "Body", "clips": [{"start": 0, "duration": 1}]},
        {"type": "BenchClips", "clips": [{"start": 0, "duration": 1,
            "curves": {"glow": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}}]}]})",
                                   "Timelines/Bench.json");
}

void BM_HundredDirectorsFrame(benchmark::State& state) {
    // At 1/60 s a step, the one-second timeline spans 60 frames.
    Scene scene(std::make_unique<ManualClock>(1.0 / 60.0));
    const auto timeline = BenchTimeline();
    std::vector<Ref<Director>> directors;
    for (int i = 0; i < 100; ++i) {
        auto n = Node::Create("d" + std::to_string(i), scene.Root());
        // The tracks target a node called Body, and the alpha track its SpriteRenderer, so both
        // are in place before Play.
        Node::Create("Body", n)->AddComponent<SpriteRenderer>();
        directors.push_back(n->AddComponent<Director>());
        // The timed loop runs far past one second; looping keeps the directors playing.
        directors.back()->SetWrapMode(WrapMode::Loop);
        // The directors share one parsed timeline.
        directors.back()->Play(timeline);
    }
    // Leaves the first frame's start-up work out of the timing.
    scene.RunFrame();
    for (auto _ : state) scene.RunFrame();
}
BENCHMARK(BM_HundredDirectorsFrame);

}  // namespace
