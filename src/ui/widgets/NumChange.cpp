#include "ui/widgets/NumChange.h"

#include <algorithm>
#include <cstdint>
#include "board/GameScore.h"
#include "common/Saturating.h"
#include "platform/async/Task.h"
#include "platform/content/Registry.h"
#include "platform/time/Time.h"
#include "services/NumberText.h"

namespace gemfall {

void NumChange::Reflect(engine::TypeBuilder<NumChange>& t) {
    t.Field("startNum", &NumChange::startNum)
        .Field("isGameScore", &NumChange::isGameScore)
        .Method("ResetNum", &NumChange::ResetNum)
        .Method("ChangeValue", &NumChange::ChangeValue);
}
GEMFALL_REGISTER_COMPONENT(NumChange)

void NumChange::Start() {
    // A value set earlier is already on display and startNum is back to 0, so another reset would
    // replace it with 0.
    if (!isSetStartNum) ResetNum();
}

void NumChange::Update() { Step(engine::Time::DeltaTime()); }

void NumChange::SetStartNum(int value) {
    isSetStartNum = true;
    startNum = value;
    ResetNum();
}

void NumChange::ResetNum() {
    cmp = GetComponent<engine::Text>();
    Show(startNum);
    num = numCur = startNum;
    startNum = 0;
}

void NumChange::ChangeValue(int value, float time) {
    changeIsRunning = true;
    // Starts from the number on display but adds to the old target, so overlapping changes lose
    // nothing: at 40 on the way to 100, adding 50 counts from 40 to 150.
    changeStartNum = numCur;
    changeTimer = 0;
    changeTotalTime = time;
    num = SaturatingAdd(num, value);
}

void NumChange::Step(float dt) {
    if (!changeIsRunning) return;
    changeTimer += dt;
    if (changeTimer < changeTotalTime) {
        // Single precision and truncation toward zero, so a count never shows its target before the last frame.
        // The span in 64 bits: a score near the int limit may count from far below zero.
        const std::int64_t from = changeStartNum;
        const std::int64_t to = num;
        // From 100 to 110, at 0.55 of the time, 5.5 is cut to 5 and 105 is shown.
        const float progress = changeTimer / changeTotalTime * static_cast<float>(to - from);
        const std::int64_t shown = from + static_cast<std::int64_t>(progress);
        // Float rounding on a large span could pass the target; the clamp holds it between both
        // ends.
        numCur = static_cast<int>(std::clamp(shown, std::min(from, to), std::max(from, to)));
        Show(numCur);
        if (isGameScore)
            // Detached: the win clip is GameScore's own flow (it joins Flows() first).
            if (const auto score = GameScore::Instance()) engine::Detach(score->StartWinAni(numCur));
        return;
    }
    changeIsRunning = false;
    changeStartNum = 0;
    changeTimer = 0;
    changeTotalTime = 0;
    numCur = num;
    Show(num);
}

void NumChange::Show(int value) {
    if (cmp) cmp->SetText(NumberText(value));
}

}  // namespace gemfall
