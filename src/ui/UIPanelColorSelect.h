#pragma once
// The brush's colour picker: a row of one button per offered colour and a
// close button, placed above the chosen piece and kept inside the panel's
// margins. It appears at once the first time and glides when the brush
// retargets another piece; a colour hands the choice to the brush flow, the
// close button cancels the brush. The flow closes it (its exit clip, then the
// panel is gone); asked to offer again while it closes, it comes back.
#include <memory>
#include <vector>

#include "common/Types.h"
#include "platform/content/ComponentType.h"
#include "platform/core/Math.h"
#include "platform/core/Node.h"
#include "platform/core/SingleInstance.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ContentSizeFitter.h"
#include "play/ColorPicker.h"
#include "ui/UIPanel.h"

namespace gemfall {

class UIPanelColorSelect : public engine::SingleInstance<UIPanelColorSelect, UIPanel>, public ColorPicker {
    GEMFALL_COMPONENT(UIPanelColorSelect, UIPanel)
public:
    static constexpr float MOVE_TIME = 0.08f;  // seconds of a retarget's glide
    static constexpr float ROW_LIFT = 50;      // canvas units between the piece and the row, besides board.y

    engine::Ref<engine::Node> contentNode;  // the row; its layout fitter sizes it to the shown buttons
    engine::Ref<engine::ContentSizeFitter> layoutFitter;
    std::vector<engine::Ref<engine::Node>> btnNodes;  // one per colour, by BubbleType
    engine::Ref<engine::Node> handNode;
    engine::Ref<engine::Node> closeBtnNode;
    // The pointer under the row; it follows the piece when the row is held inside the margins. None draws none.
    engine::Ref<engine::Node> arrowNode;
    engine::Vec2 board{10, 5};  // x: margin from the panel's sides; y: extra lift above the piece
    bool isFirstCall = true;

    // The colours' buttons, above the piece at `worldPosition`.
    void Open(const std::vector<BubbleType>& colors, engine::Vec3 worldPosition);
    // The exit clip, then the host closes the panel.
    void Close() override;
    void OnClickColor(int color);
    void OnClickClose();
    engine::Ref<engine::Node> GetGuideBtnNode() const;

    // ColorPicker
    void Offer(const std::vector<BubbleType>& colours, engine::Vec3 worldPosition) override {
        Open(colours, worldPosition);
    }

    bool IsClosing() const noexcept { return closing; }

protected:
    void Start() override;
    void OnDestroy() override;
    // The brush's picker from its creation to its destruction, as its Instance() lives.
    void OnLifecycle(bool created) override;

private:
    // The row's size once the shown buttons are laid out.
    engine::Vec2 LayOutRow() const;
    void Place(engine::Vec2 row, engine::Vec2 arrow);

    bool closing = false;
    std::shared_ptr<engine::Tween> moveTween;
    std::shared_ptr<engine::Tween> arrowTween;
};

}  // namespace gemfall
