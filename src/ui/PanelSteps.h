#pragma once
// Steps shared by the panels' handlers: the button sound, a clip awaited on
// the panel's own player, and the music and sound-effect toggles (both the
// main menu and the pause panel read the player record, so either shows what
// the other set).
#include <functional>
#include <string>
#include <vector>

#include "common/Types.h"
#include "platform/async/Task.h"
#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace gemfall {
class UIPanel;
}

namespace gemfall::panel_steps {

// Runs a handler that never waits through the panel's guard, so its failure is
// reported like any handler's instead of leaving the button's click.
void RunNow(UIPanel& panel, std::string name, std::function<void()> steps);

// Shows entry 0 of `res` when `on`, else entry 1; a missing image or entry changes nothing.
void ShowToggle(const engine::Ref<engine::Image>& image, const std::vector<engine::SpritePtr>& res, bool on);
// The button sound, then the record's switch inverted through its saving setter.
void FlipMusic();
void FlipSoundEffects();
// The button sound, when there is a sound manager.
void PlayButtonSound();
// The reward popup listing `rows` in order, when there is a tips host.
void ShowRewards(std::vector<AwardInfo> rows);

}  // namespace gemfall::panel_steps
