/*
 * Turns key presses into cursor moves and injected touches. Each Update first releases a press
 * from the frame before, then lets real pointer activity hide the cursor, then applies the keys,
 * and last has Place bring the marker node in line with `at` and `shown`. The marker is made on
 * first use and afterwards only switched on and off.
 */
#include "ui/BoardCursor.h"

#include <algorithm>

#include "board/Game.h"
#include "board/GameInput.h"
#include "platform/content/Registry.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/UIRoot.h"

namespace gemfall {

void BoardCursor::Reflect(engine::TypeBuilder<BoardCursor>&) {}
GEMFALL_REGISTER_COMPONENT(BoardCursor)

namespace {
constexpr const char* kCursorSprite = "Sprites/Bubble/bubble_hint";
// A cool white, apart from the gold of the hint and of the pointer's preview.
constexpr engine::Color kCursorTint{0.75f, 0.95f, 1.0f, 1.0f};
}  // namespace

bool BoardCursor::GameIsOnTop() const {
    const auto ui = UIRoot::Instance();
    if (!ui) return false;
    const auto open = ui->OpenPanels();
    // all_of is true for an empty list, so having no open panel must be ruled out separately.
    return !open.empty() && std::all_of(open.begin(), open.end(), [](PanelName p) { return p == PanelName::IN_GAME; });
}

// Goes from the slot's position under bubbleRoot to world and then to screen coordinates, the form
// an injected touch needs. Nothing is returned while the game, its root, the camera or the slot is
// missing.
std::optional<engine::Vec2> BoardCursor::SlotScreenPoint() const {
    const auto game = Game::Instance();
    const auto camera = engine::Camera::Main();
    if (!game || !game->bubbleRoot || !camera) return std::nullopt;
    const auto slot = game->GetSlotByCoord(at);
    if (!slot) return std::nullopt;
    const engine::Vec2 centre = slot->Position();
    return camera->WorldToScreen(game->bubbleRoot->TransformPoint({centre.x, centre.y, 0}));
}

void BoardCursor::Move(int dx, int dy) {
    const auto game = Game::Instance();
    if (!game) return;
    // The first use starts in the middle, (5, 5) on a 10 x 10 board; after that a hidden cursor
    // keeps its place.
    if (at.x < 0 || at.y < 0) at = {game->xCount / 2, game->yCount / 2};
    // A key that brings the cursor back only shows it, without a step. Steps stop at the edges:
    // right from x = 9 of 10 stays at 9.
    if (shown) {
        at.x = std::clamp(at.x + dx, 0, game->xCount - 1);
        at.y = std::clamp(at.y + dy, 0, game->yCount - 1);
    }
    shown = true;
}

void BoardCursor::Place() {
    const auto game = Game::Instance();
    if (!shown || !game || !game->bubbleRoot) {
        if (marker) marker->SetActive(false);
        return;
    }
    if (!marker) {
        // Being a child of bubbleRoot, the marker can take a slot's position directly as its local
        // position.
        marker = engine::Node::Create("KeyboardCursor", game->bubbleRoot);
        const auto sprite = marker->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::SpriteLibrary::Load(kCursorSprite);
        sprite->color = kCursorTint;
        sprite->sortingOrder = CURSOR_ORDER;
    }
    if (const auto slot = game->GetSlotByCoord(at)) {
        const engine::Vec2 centre = slot->Position();
        marker->SetLocalPosition({centre.x, centre.y, 0});
    }
    marker->SetActive(true);
}

void BoardCursor::Update() {
    // The touch of our own Enter is not a finger taking over.
    const bool ownPress = pressedAt.has_value();
    // Runs whatever panel is on top now, so a press that opened one still gets its release. The
    // stored point is used, so the release lands where the press did.
    if (pressedAt) {
        engine::Input::Inject(engine::TouchPhase::Ended, *pressedAt);
        pressedAt.reset();
    }
    // The mouse or a finger takes over: the cursor steps aside until the next key.
    if (engine::Input::PointerMoved() || (engine::Input::TouchCount() > 0 && !ownPress)) shown = false;

    if (engine::Keys::AnyPressed() && GameIsOnTop()) {
        using engine::Key;
        using engine::Keys;
        if (Keys::WasPressed(Key::Left)) Move(-1, 0);
        if (Keys::WasPressed(Key::Right)) Move(1, 0);
        if (Keys::WasPressed(Key::Up)) Move(0, 1);
        if (Keys::WasPressed(Key::Down)) Move(0, -1);
        if (Keys::WasPressed(Key::Press)) {
            // With the cursor hidden the key only reveals it, so no unseen slot is tapped.
            if (!shown) {
                Move(0, 0);
            } else if (const auto point = SlotScreenPoint()) {
                engine::Input::Inject(engine::TouchPhase::Began, *point);
                pressedAt = point;
            }
        }
    }
    Place();
}

void BoardCursor::OnDestroy() {
    // The marker hangs under bubbleRoot, so it is removed here explicitly.
    if (marker) engine::Node::Destroy(marker);
    marker = nullptr;
}

}  // namespace gemfall
