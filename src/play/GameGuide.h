#pragma once
// The tutorial of the first two levels: a fixed board, a script of steps that
// each allow one thing (a group, an item button, an item's target, or a tap
// anywhere), a prompt and a pointing hand per step, and the allowed pieces
// hinted now and then. Level 1 teaches the tap, level 2 the hammer, the brush
// and the refresh. Every step waits for one report (SetInputResult) from the
// tap input, the item buttons or the item flows; there is no skip. One
// component beside Game; the game flow awaits CheckGuide before it lays a
// level's real board.
#include <optional>
#include <string>
#include <vector>

#include "board/BubbleSlot.h"
#include "board/GuideReport.h"
#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/content/ComponentType.h"
#include "platform/core/SingleInstance.h"
#include "platform/util/Random.h"

namespace gemfall {

class GameGuide : public engine::SingleInstance<GameGuide>, public GuideReport {
    GEMFALL_COMPONENT(GameGuide, engine::Component)
public:
    // Where the hand points while a step waits: a piece's slot, a button by its handler (as headless
    // scripts name it: "OnClickHammer", "OnClickColor 2"), or anywhere (a tap anywhere on the board).
    struct HandTarget {
        std::optional<SlotCoord> slot;
        std::string handler;
        bool anywhere = false;
    };

    float hintTimeGap = 5;  // seconds between two hint plays of the allowed pieces

    // Whether the remote configuration text leaves the tutorial on: only "enableGuide" holding the JSON
    // boolean false turns it off; an empty or unreadable text, a missing key or any other value leave it on.
    static bool GuideEnabled(const std::string& config);

    // The level's tutorial when it has one (and the configuration allows it): its board laid, its script
    // played to the end, the guide step counted and saved, the board swept off and removed. Completes at
    // once without one.
    engine::Task<> CheckGuide();
    // Whether CheckGuide would play a tutorial now (the configuration allows it and the level has one due).
    bool IsDue() const;
    engine::Task<> RunGuideStepOne();
    engine::Task<> RunGuideStepTwo();
    // Completes the step's wait; nothing without one.
    void SetInputResult() override;
    // No script plays, or its step waits for its report.
    bool TakesPresses() const override;
    // `slots` may be tapped and are hinted; every other piece is blocked. None blocks all, and hints none.
    void ShowGuideSlots(std::optional<std::vector<BubbleSlotPtr>> slots);
    void CloseGuideSlots();
    // Hints the allowed pieces still on the board; the hint clip's length.
    float Hint();

    // --- what the tutorial is doing, for headless scripts and tests ---
    bool IsRunning() const noexcept { return running; }
    bool IsWaitingInput() const;
    GuidePrompt CurrentPrompt() const noexcept { return prompt; }
    const HandTarget& CurrentHandTarget() const noexcept { return handTarget; }
    const std::optional<std::vector<BubbleSlotPtr>>& GuideSlots() const noexcept { return guideSlots; }

protected:
    void Update() override;
    // Drops the step's wait and the allowed pieces; the scripts, this component's flows, end with it.
    void OnDestroy() override;
    // Takes the tutorial's reports from its creation to its destruction, as its Instance() lives.
    void OnLifecycle(bool created) override;

private:
    // A new wait for the step's report.
    engine::Task<> WaitInput();
    void SetMode(InputMode mode) const;
    void ShowPrompt(GuidePrompt step);
    // The hand to the step's item button (`handler` names it), or to the piece of `slot`.
    engine::Task<> PointHand(GuidePrompt step, const BubbleSlotPtr& slot, std::string handler = {});
    // A step that points: its wait first, so a press while the hand still glides is counted; completes with the
    // press, inside the call that reports it, the hand landed if it was still on its way.
    engine::Task<> PointAndWait(GuidePrompt step, BubbleSlotPtr slot, std::string handler = {});
    void HideHand();
    // The largest valid group (the first of equal ones) as the allowed pieces; none when there is none.
    std::vector<BubbleSlotPtr> PickLargestGroup();
    BubbleSlotPtr DrawMember(const std::vector<BubbleSlotPtr>& group, engine::Random& random) const;
    void SetItemsLocked(bool locked) const;

    std::optional<engine::Completer<>> waitInput;
    std::optional<std::vector<BubbleSlotPtr>> guideSlots;
    float hintTimer = 0;
    float hintNextTime = 0;
    bool running = false;
    GuidePrompt prompt = GuidePrompt::NONE;
    HandTarget handTarget;
};

}  // namespace gemfall
