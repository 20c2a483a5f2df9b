#pragma once
// Stands in for the panel host in game-flow tests: keeps which panels are
// open, tells the test of each opening, and finishes each opening at once, or,
// unless `instant`, when the test calls FinishOpenings (a real panel reports
// when its first frame has run). Registered while it lives.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "play/PanelHost.h"

namespace gemfall::test {

class RecordingPanelHost final : public PanelHost {
public:
    RecordingPanelHost() { Register(); }
    ~RecordingPanelHost() { Unregister(); }

    // Called for each panel created (not for one already open).
    std::function<void(PanelName)> onOpen;

    void Open(PanelName name, StdCallback callback) override {
        if (!IsOpen(name)) {
            open.push_back(name);
            if (onOpen) onOpen(name);
        }
        if (!callback) return;
        if (instant)
            callback({}, 0);
        else
            waiting.push_back(std::move(callback));
    }
    // Reports every opening still waiting, oldest first.
    void FinishOpenings() {
        auto ready = std::exchange(waiting, {});
        for (auto& callback : ready) callback({}, 0);
    }
    void Close(PanelName name) override { std::erase(open, name); }
    bool IsOpen(PanelName name) const { return std::find(open.begin(), open.end(), name) != open.end(); }

    bool instant = true;
    // Opening order.
    std::vector<PanelName> open;
    std::vector<StdCallback> waiting;
};

}  // namespace gemfall::test
