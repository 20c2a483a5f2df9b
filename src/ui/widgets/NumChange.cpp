#include "ui/widgets/NumChange.h"

#include <string>

#include "board/GameScore.h"
#include "platform/async/Task.h"
#include "platform/time/Time.h"

namespace gemfall {

void NumChange::Reflect(engine::TypeBuilder<NumChange>& t) {
    t.Field("startNum", &NumChange::startNum)
        .Field("isGameScore", &NumChange::isGameScore)
        .Method("ResetNum", &NumChange::ResetNum)
        .Method("ChangeValue", &NumChange::ChangeValue);
}
GEMFALL_REGISTER_COMPONENT(NumChange)

void NumChange::Start() {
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
    changeStartNum = numCur;
    changeTimer = 0;
    changeTotalTime = time;
    num += value;
}

void NumChange::Step(float dt) {
    if (!changeIsRunning) return;
    changeTimer += dt;
    if (changeTimer < changeTotalTime) {
        // Single precision and truncation toward zero, so a count never shows its target before the last frame.
        const float progress = changeTimer / changeTotalTime * static_cast<float>(num - changeStartNum);
        numCur = changeStartNum + static_cast<int>(progress);
        Show(numCur);
        if (isGameScore)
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
    if (cmp) cmp->SetText(std::to_string(value));
}

}  // namespace gemfall
