#pragma once
// A custom track type for timeline tests: each clip ("id") records every
// notification it gets as "A.Pause@0.10+0.10" (local time + step), and a test
// may react to one through the hook.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/timeline/ClipBehaviour.h"
#include "platform/timeline/Director.h"
#include "platform/timeline/TrackTypes.h"

namespace timeline_test {

struct Recorder {
    std::vector<std::string> log;
    int made = 0;
    // Called after each notification is logged, with e.g. ("A", "Pause").
    std::function<void(const std::string& clip, const std::string& what, engine::Director&)> hook;
    // When set, each Stop and Pause also logs the director's Asset() name then.
    bool logAsset = false;

    static Recorder& Get() {
        static Recorder r;
        return r;
    }
    void Reset() { *this = Recorder{}; }
};

inline std::string Stamp(const engine::timeline::Playhead& p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "@%.2f+%.2f", p.localTime, p.deltaTime);
    return buf;
}

class RecordingBehaviour final : public engine::timeline::ClipBehaviour {
public:
    RecordingBehaviour(std::string id, engine::Director* director) : id_(std::move(id)), director_(director) {}
    void OnGraphStart(const engine::timeline::Playhead& p) override { Note("Start", p); }
    void OnGraphStop(const engine::timeline::Playhead& p) override { Note("Stop", p); }
    void OnBehaviourPlay(const engine::timeline::Playhead& p) override { Note("Play", p); }
    void OnBehaviourPause(const engine::timeline::Playhead& p) override { Note("Pause", p); }
    void ProcessFrame(const engine::timeline::Playhead& p, const engine::Ref<engine::Node>&) override {
        Note("Frame", p);
    }

private:
    void Note(const std::string& what, const engine::timeline::Playhead& p) {
        auto& r = Recorder::Get();
        std::string line = id_ + "." + what + Stamp(p);
        if (r.logAsset && (what == "Stop" || what == "Pause"))
            line += " asset=" + (director_->Asset() ? director_->Asset()->Name() : std::string("none"));
        r.log.push_back(std::move(line));
        if (r.hook) r.hook(id_, what, *director_);
    }
    std::string id_;
    engine::Director* director_;
};

class RecordingClip final : public engine::timeline::ClipAsset {
public:
    explicit RecordingClip(std::string id) : id_(std::move(id)) {}
    std::unique_ptr<engine::timeline::ClipBehaviour> CreateBehaviour(
        const engine::timeline::GraphContext& ctx) const override {
        ++Recorder::Get().made;
        return std::make_unique<RecordingBehaviour>(id_, ctx.director);
    }

private:
    std::string id_;
};

// Registers "TestRecord": {"type": "TestRecord", "clips": [{"id", "start", "duration"}]}.
inline void RegisterRecordingTrack() {
    engine::timeline::TrackTypes::RegisterClips(
        "TestRecord", true, [](const nlohmann::json& clip, const engine::timeline::TrackLoadContext&) {
            return std::make_shared<const RecordingClip>(clip.at("id").get<std::string>());
        });
}

}  // namespace timeline_test
