#include "ui/KeyCommands.h"

#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/input/Keys.h"
#include "platform/ui/Button.h"
#include "ui/PanelSteps.h"
#include "ui/UIRoot.h"

namespace gemfall {

void KeyCommands::Reflect(engine::TypeBuilder<KeyCommands>&) {}
GEMFALL_REGISTER_COMPONENT(KeyCommands)

std::string_view KeyCommands::BackHandlerOf(PanelName panel) {
    switch (panel) {
        case PanelName::IN_GAME:
            return "OnClickPause";
        case PanelName::PAUSE:
            return "OnClickContinue";
        case PanelName::SIGN_IN:
        case PanelName::COLOR_SELECT:
            return "OnClickClose";
        case PanelName::PRAISE:
            return "OnClickRefuse";
        // FAIL: its close gives the game up and the revive with it, which "back" must not do. The
        // leaderboard closes on the key itself; the other panels have no way back.
        case PanelName::FAIL:
        default:
            return {};
    }
}

namespace {

// Clicks the top panel's button bound to `handler` when it may be pressed now. FindByHandler sees shown
// buttons only, so the sign-in's close, hidden on a day that offers stars, is not pressed then.
bool Press(const engine::Node& panel, std::string_view handler) {
    const auto button = engine::Button::FindByHandler(panel, handler);
    if (!button || !button->IsInteractable()) return false;
    button->Click();
    return true;
}

}  // namespace

void KeyCommands::Update() {
    using engine::Key;
    using engine::Keys;
    const bool back = Keys::WasPressed(Key::Back), music = Keys::WasPressed(Key::Music),
               sound = Keys::WasPressed(Key::Sound);
    // Most frames have no key and no ring to keep.
    if (!Keys::AnyPressed() && !focus.Focused()) return;
    const auto ui = UIRoot::Instance();
    if (!ui) return;
    const auto open = ui->OpenPanels();
    const PanelName top = open.empty() ? PanelName::NONE : open.back();
    const auto panel = top == PanelName::NONE ? nullptr : ui->GetPanel(top);
    // The game itself takes the arrows for its board (BoardCursor).
    const int step = (Keys::WasPressed(Key::Down) || Keys::WasPressed(Key::Right) ? 1 : 0) -
                     (Keys::WasPressed(Key::Up) || Keys::WasPressed(Key::Left) ? 1 : 0);
    focus.Update(top == PanelName::IN_GAME ? nullptr : panel, step, Keys::WasPressed(Key::Press));
    if (!back && !music && !sound) return;
    if (back && panel && !BackHandlerOf(top).empty()) Press(*panel, BackHandlerOf(top));
    if (music && !(panel && Press(*panel, "OnClickMusic"))) panel_steps::FlipMusic();
    if (sound && !(panel && Press(*panel, "OnClickSoundEffect"))) panel_steps::FlipSoundEffects();
}

}  // namespace gemfall
