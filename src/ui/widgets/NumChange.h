#pragma once
// A number label that counts linearly from the value it shows to a target.
// Changes are deltas: one arriving while another runs adds to the target and
// restarts the timing from the value shown at that moment. The HUD's score
// counter also reports each counted value to the score logic (IsGameScore),
// which starts the level-passed banner.
#include "platform/content/ComponentType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace gemfall {

class NumChange : public engine::Component {
    GEMFALL_COMPONENT(NumChange, engine::Component)
public:
    // Shown when (re)started, then consumed by ResetNum; the editor may preset it.
    int startNum = 0;

    // Shows `value` at once (a running change then heads for it) and keeps the first frame from resetting it.
    void SetStartNum(int value);
    // Shows startNum, makes it the target, sets it back to 0. A running change is not stopped.
    void ResetNum();
    // Counts by `value` (a delta) over `time` seconds from the value shown now.
    void ChangeValue(int value, float time);
    bool IsGameScore() const noexcept { return isGameScore; }
    void SetIsGameScore(bool on) noexcept { isGameScore = on; }

    int Num() const noexcept { return num; }
    int NumCur() const noexcept { return numCur; }
    bool IsRunning() const noexcept { return changeIsRunning; }
    // One frame of a running change, `dt` seconds long; Update calls it with the frame's step.
    void Step(float dt);

protected:
    void Start() override;
    void Update() override;

private:
    void Show(int value);

    int num = 0;
    int numCur = 0;
    engine::Ref<engine::Text> cmp;
    bool changeIsRunning = false;
    int changeStartNum = 0;
    float changeTimer = 0;
    float changeTotalTime = 0;
    bool isSetStartNum = false;
    bool isGameScore = false;
};

}  // namespace gemfall
