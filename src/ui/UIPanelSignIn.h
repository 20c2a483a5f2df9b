#pragma once
// The daily sign-in: a ladder of seven days of stars, one collection per
// calendar day (UTC+8), doubled for watching a video. Each day shows one of
// three looks (collected, collectable now, later); today's card is the
// collectable one. A collection saves, shows what it paid, closes the panel
// and makes an automatic rating request. The menu opens it on any day: with
// nothing to collect it says so in place of its two buttons and shows a close
// button, which the back key presses too.
#include <array>
#include <vector>

#include "platform/content/ComponentType.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/ui/Text.h"
#include "ui/UIPanel.h"

namespace gemfall {

// The index of the child that shows the look in each day node.
enum class SIGN_IN_STATE : int { HAVE_SIGN_IN = 0, CAN_SIGN_IN = 1, UN_SIGN_IN = 2 };

class UIPanelSignIn : public engine::SingleInstance<UIPanelSignIn, UIPanel> {
    GEMFALL_COMPONENT(UIPanelSignIn, UIPanel)
public:
    std::vector<engine::Ref<engine::Node>> DayNode;     // per day, three children in SIGN_IN_STATE order
    std::vector<engine::Ref<engine::Text>> RewardText;  // per day
    engine::Ref<engine::Node> GetBtn;
    engine::Ref<engine::Node> DoubleBtn;
    engine::Ref<engine::Node> CloseBtn;  // shown only when nothing can be collected
    engine::Ref<engine::Node> DoneText;  // "collected today", in the buttons' place

    static constexpr int epoll = 7;
    static constexpr std::array<int, 7> rewardNumArr{5, 10, 30, 40, 50, 60, 100};

    // Button sound, the day's stars, the exit clip, close, the rating request.
    void OnClickGet();
    // Button sound and a video; watched to its end: twice the day's stars as OnClickGet, else a notice and the
    // panel stays.
    void OnClickDouble();
    // Button sound, the exit clip, close; nothing collected.
    void OnClickClose();

    // The day's stars for the ladder position `count` (kept in range).
    static int RewardOf(int count);

protected:
    void Start() override;
};

}  // namespace gemfall
