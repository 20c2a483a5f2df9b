#pragma once
// Stands in for the in-game HUD in board tests: records what the board tells
// it, and its waits are pending results the test completes (or completed at
// once when `instant`). Registered while it lives.
#include <functional>
#include <string>
#include <vector>

#include "board/InGameHud.h"
#include "platform/async/Task.h"

namespace gemfall::test {

class RecordingHud final : public InGameHud {
public:
    RecordingHud() { Register(); }
    ~RecordingHud() { Unregister(); }

    struct Popup {
        int score;
        engine::Vec3 at;
    };
    std::vector<Popup> popups;
    std::vector<ScoreGroup> infos;
    std::vector<size_t> combos;  // group sizes
    std::vector<std::string> calls;  // the order of every call
    bool instant = true;             // waits complete at once
    std::function<void()> onAddRewardScore;  // what the HUD's transfer does to the score

    void AddScore(int score, engine::Vec3 worldPosition) override {
        popups.push_back({score, worldPosition});
        calls.push_back("AddScore");
    }
    void AddInfo(const ScoreGroup& group) override {
        infos.push_back(group);
        calls.push_back("AddInfo");
    }
    void ShowComboAni(const std::vector<BubbleSlotPtr>& group) override {
        combos.push_back(group.size());
        calls.push_back("ShowComboAni");
    }
    engine::Task<> WinAni() override { return Wait("WinAni"); }
    engine::Task<> ResidueLayBlinkAni() override { return Wait("ResidueLayBlinkAni"); }
    engine::Task<> ReduceRewardScore() override { return Wait("ReduceRewardScore"); }
    engine::Task<> AddRewardScore() override {
        if (onAddRewardScore) onAddRewardScore();
        return Wait("AddRewardScore");
    }
    void LockPauseBtn(bool isLock) override { calls.push_back(isLock ? "LockPauseBtn(true)" : "LockPauseBtn(false)"); }
    void ShowRewardScore() override { calls.push_back("ShowRewardScore"); }
    void HidePassInfo() override { calls.push_back("HidePassInfo"); }
    engine::Task<> NewGameAni() override { return Wait("NewGameAni"); }
    void ResetScore() override { calls.push_back("ResetScore"); }
    void ShowVideoBtn() override { calls.push_back("ShowVideoBtn"); }
    engine::Task<> GameExitAni() override { return Wait("GameExitAni"); }

    // Completes the oldest wait still pending.
    void CompleteNext() {
        if (pending.empty()) return;
        auto c = std::move(pending.front());
        pending.erase(pending.begin());
        c.SetResult();
    }
    size_t PendingCount() const { return pending.size(); }

private:
    engine::Task<> Wait(const char* name) {
        calls.emplace_back(name);
        if (instant) return engine::CompletedTask();
        auto p = engine::MakePending<void>();
        pending.push_back(std::move(p.completer));
        return std::move(p.task);
    }
    std::vector<engine::Completer<void>> pending;
};

}  // namespace gemfall::test
