#include "piece/Bubble.h"

#include <string>
#include <utility>

#include "anim/AniComponent.h"
#include "piece/EffectFrag.h"
#include "piece/PieceHolder.h"
#include "piece/PieceScoring.h"
#include "platform/content/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteCodec.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "platform/timeline/WrapMode.h"
#include "services/GameUtils.h"
#include "services/SoundManager.h"

namespace gemfall {

namespace {
// The white overlay rests slightly inside the piece's rounded edge.
constexpr float kWhiteRestScale = 0.9345794f;

// Parts of the piece may be unassigned, so a null node is skipped here instead of at each call.
void Hide(const engine::Ref<engine::Node>& node) {
    if (node) node->SetActive(false);
}

void Show(const engine::Ref<engine::Node>& node, bool active) {
    if (node) node->SetActive(active);
}
}  // namespace

// The names are plain strings that the compiler cannot check against the content using them;
// OnAddScore, for one, is called from a clip. State, holder and motions are not registered.
void Bubble::Reflect(engine::TypeBuilder<Bubble>& t) {
    t.Field("spriteRes", &Bubble::spriteRes)
        .Field("displaySpr", &Bubble::displaySpr)
        .Field("replaceSpr", &Bubble::replaceSpr)
        .Field("whiteSpr", &Bubble::whiteSpr)
        .Field("effectFrag", &Bubble::effectFrag)
        .Field("effectExplode", &Bubble::effectExplode)
        .Field("fragSpr", &Bubble::fragSpr)
        .Field("flagEliminateSpr", &Bubble::flagEliminateSpr)
        .Field("flagHangingSpr", &Bubble::flagHangingSpr)
        .Field("flagDropSpr", &Bubble::flagDropSpr)
        .Field("flagMergeSpr", &Bubble::flagMergeSpr)
        .Field("blocker", &Bubble::blocker)
        .Field("dropAcceleration", &Bubble::dropAcceleration)
        .Field("dropJumpHeight", &Bubble::dropJumpHeight)
        .Field("dropJumpTime", &Bubble::dropJumpTime)
        .Field("mergeAcceleration", &Bubble::mergeAcceleration)
        .Field("mergeJumpOffset", &Bubble::mergeJumpOffset)
        .Field("mergeJumpTime", &Bubble::mergeJumpTime)
        .Field("showFlag", &Bubble::showFlag)
        .Field("bubbleType", &Bubble::bubbleType)
        .Method("LoadBubble", &Bubble::LoadBubble)
        .Method("UpdateBubbleState", &Bubble::UpdateBubbleState)
        .Method("SetOrderInLayer", &Bubble::SetOrderInLayer)
        .Method("SetBlocker", &Bubble::SetBlocker)
        .Method("Eliminate", &Bubble::Eliminate)
        .Method("InputFailEliminate", &Bubble::InputFailEliminate)
        .Method("Drop", &Bubble::Drop)
        .Method("Merge", &Bubble::Merge)
        .Method("Hang", &Bubble::Hang)
        .Method("Hint", &Bubble::Hint)
        .Method("StopHint", &Bubble::StopHint)
        .Method("Replace", &Bubble::Replace)
        .Method("WaitBrush", &Bubble::WaitBrush)
        .Method("StopWaitBrush", &Bubble::StopWaitBrush)
        .Method("Reset", &Bubble::Reset)
        .Method("OnAddScore", &Bubble::OnAddScore);
}
GEMFALL_REGISTER_COMPONENT(Bubble)

// ---------------------------------------------------------------- colour, state, slot

void Bubble::SetBubbleType(BubbleType type) noexcept {
    // Stored before the holder is told, because SyncColor receives this piece and must find the
    // new colour on it. A piece without a live holder just changes colour.
    bubbleType = type;
    if (const auto held = holder.lock()) held->SyncColor(*this);
}

void Bubble::LoadBubble(BubbleType type) {
    SetBubbleType(type);
    if (type == BubbleType::NONE || !displaySpr) return;
    // The colour is already stored by now, so a value past the end of spriteRes changes the type
    // but keeps the old picture. A negative value becomes a huge size_t and fails the same range
    // check.
    const auto index = static_cast<size_t>(ToInt(type));
    if (index < spriteRes.size()) displaySpr->sprite = spriteRes[index];
}

void Bubble::UpdateBubbleState(BubbleState state) {
    // NORMAL is how an elimination regularly ends. Another state is only logged as an interruption
    // and still takes effect below.
    if (bubbleState == BubbleState::ELIMINATE && state != BubbleState::NORMAL)
        GameUtils::Log("消除动画被中断 " + std::string(ToString(state)));
    bubbleState = state;
    // Hiding all four first leaves at most one marker visible, and clears a leftover one after
    // showFlag has been switched off.
    for (const auto* flag : {&flagEliminateSpr, &flagHangingSpr, &flagDropSpr, &flagMergeSpr}) Hide(*flag);
    if (!showFlag) return;
    switch (state) {
        case BubbleState::ELIMINATE: Show(flagEliminateSpr, true); break;
        case BubbleState::HANG: Show(flagHangingSpr, true); break;
        case BubbleState::DROP: Show(flagDropSpr, true); break;
        case BubbleState::MERGE: Show(flagMergeSpr, true); break;
        default: break;
    }
}

void Bubble::SetOrderInLayer(int order) {
    if (displaySpr) displaySpr->sortingOrder = order;
}

void Bubble::SetBlocker(bool active) {
    // The flag is kept even when no overlay node is assigned, so IsBlocker does not depend on the
    // picture.
    isBlocker = active;
    Show(blocker, active);
}

// ---------------------------------------------------------------- clips

engine::Ref<AniComponent> Bubble::Player() const { return GetComponent<AniComponent>(); }

engine::Task<> Bubble::PlayClip(const char* clip) { return AniComponent::PlayAsync(GetNode(), clip); }

void Bubble::Eliminate(float delay, StdCallback callback) {
    if (bubbleState == BubbleState::ELIMINATE) {
        GameUtils::Log("``````````````该块正在被消除，无法再次消除``````````````");
        return;
    }
    // Set before the task starts, so a second call during the delay is already refused by the
    // check above.
    UpdateBubbleState(BubbleState::ELIMINATE);
    // Detached: the clip's flow holds this piece (SelfRef) until it ends.
    engine::Detach(RunEliminate(delay, std::move(callback)));
}

engine::Task<> Bubble::RunEliminate(float delay, StdCallback callback) {
    // Keeps this component's memory while the flow is suspended.
    const auto self = engine::SelfRef(this);
    // Real time fixed by the scale at the start, so the wait matches `delay` game seconds now. A paused
    // game (scale 0) has no such real length: then wait in game time, until play resumes.
    if (delay > 0) {
        const float scale = engine::Time::TimeScale();
        if (scale > 0)
            co_await engine::RealDelay(static_cast<double>(delay / scale));
        else
            co_await engine::Delay(static_cast<double>(delay));
    }
    co_await PlayClip("BubbleEliminateFrag");
    UpdateBubbleState(BubbleState::NORMAL);
    GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
}

void Bubble::EndClipState() {
    // A piece the board moved while its clip played is still on its way: its
    // motion's arrival makes it NORMAL. Reading NORMAL earlier would let a tap,
    // or a column move, take a piece that has not arrived.
    if (drop.active || merge.active) return;
    UpdateBubbleState(BubbleState::NORMAL);
}

void Bubble::InputFailEliminate() {
    UpdateBubbleState(BubbleState::INPUT_FAIL_ANI);
    if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::ERROR);
    // Detached: the clip's flow holds this piece (SelfRef) until it ends.
    engine::Detach(RunInputFail());
}

engine::Task<> Bubble::RunInputFail() {
    const auto self = engine::SelfRef(this);
    co_await PlayClip("BubbleInputFail");
    EndClipState();
}

engine::Task<> Bubble::EndEliminate(bool isFirstBubble) {
    const auto self = engine::SelfRef(this);
    UpdateBubbleState(BubbleState::END_ANI);
    // The burst below is the same clip that an ordinary elimination plays, and it calls
    // OnAddScore. With the index at -1 that call shows no points.
    scoreGroupIdx = -1;
    co_await BlinkAni();
    // The caller flags one piece of a batch, so that the sound is not stacked once per piece.
    if (isFirstBubble) {
        if (const auto sound = SoundManager::Instance()) sound->PlaySoundEffect(EffectName::XIAO_CHU);
    }
    co_await PlayClip("BubbleEliminateFrag");
    UpdateBubbleState(BubbleState::NORMAL);
    GameUtils::DestroyObject(GetNode());
}

engine::Task<> Bubble::BlinkAni() {
    const auto self = engine::SelfRef(this);
    co_await PlayClip("BubbleBlinkTimeline");
}

void Bubble::Hint(StdCallback callback) {
    // A refused hint drops its callback uncalled, so callers must not wait for it without checking
    // the state first.
    if (bubbleState != BubbleState::NORMAL) return;
    UpdateBubbleState(BubbleState::HINT);
    // Detached: the clip's flow holds this piece (SelfRef) until it ends.
    engine::Detach(RunHint(std::move(callback)));
}

engine::Task<> Bubble::RunHint(StdCallback callback) {
    const auto self = engine::SelfRef(this);
    co_await PlayClip("BubbleHint");
    // When a drop or merge has taken over, the state stays with it but the callback still runs: it
    // reports the end of the clip, not that the piece is at rest.
    EndClipState();
    GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
}

void Bubble::StopLoopLook() {
    if (const auto player = Player()) player->Stop(false);
    // A clip stopped part-way leaves its values where they were: put back the
    // resting look the hint and the brush's wait change (a lifted or swollen
    // piece would stay so).
    if (displaySpr) {
        displaySpr->GetNode()->SetLocalScale({1, 1, 1});
        displaySpr->GetNode()->SetLocalPosition({0, 0, 0});
    }
    if (const auto node = GetNode())
        if (const auto hint = node->Find("Hint")) {
            hint->SetLocalScale({1, 1, 1});
            hint->SetLocalPosition({0, 0, 0});
            hint->SetActive(false);
        }
    if (whiteSpr) {
        whiteSpr->SetActive(false);
        whiteSpr->SetLocalScale({kWhiteRestScale, kWhiteRestScale, 1});
    }
}

void Bubble::StopHint() {
    if (bubbleState != BubbleState::HINT) return;
    StopLoopLook();
    UpdateBubbleState(BubbleState::NORMAL);
}

void Bubble::Replace(BubbleType type, StdCallback callback) {
    if (type == bubbleType) {
        GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
        return;
    }
    UpdateBubbleState(BubbleState::REPLACE);
    // Gives null for NONE or a colour without a picture; the renderers below then keep the sprite
    // they have.
    const auto spriteOf = [this](BubbleType t) -> engine::SpritePtr {
        const auto index = static_cast<size_t>(ToInt(t));
        return t != BubbleType::NONE && index < spriteRes.size() ? spriteRes[index] : nullptr;
    };
    if (displaySpr) {
        if (auto sprite = spriteOf(type)) displaySpr->sprite = std::move(sprite);
    }
    if (replaceSpr) {
        // Reads bubbleType while it still holds the old colour, so this must stay ahead of
        // SetBubbleType. Swapped, both renderers would show the new colour and the change would
        // not be visible.
        if (auto sprite = spriteOf(bubbleType)) replaceSpr->sprite = std::move(sprite);
        replaceSpr->GetNode()->SetActive(true);
    }
    SetBubbleType(type);
    // Detached: the clip's flow holds this piece (SelfRef) until it ends.
    engine::Detach(RunReplace(std::move(callback)));
}

engine::Task<> Bubble::RunReplace(StdCallback callback) {
    const auto self = engine::SelfRef(this);
    co_await PlayClip("BubbleReplace");
    if (replaceSpr) replaceSpr->GetNode()->SetActive(false);
    EndClipState();
    GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
}

void Bubble::WaitBrush() {
    UpdateBubbleState(BubbleState::WAIT_ITEM_BRUSH);
    // A looping clip has no end to wait for, so no task is started here; StopWaitBrush is what
    // ends it.
    if (const auto player = Player()) player->PlayWithWrapMode("BubbleWaitBrush", engine::WrapMode::Loop, {});
}

void Bubble::StopWaitBrush() {
    UpdateBubbleState(BubbleState::NORMAL);
    StopLoopLook();
}

void Bubble::Hang(const StdCallback& /*callback*/) { UpdateBubbleState(BubbleState::HANG); }

// ---------------------------------------------------------------- motion

void Bubble::Drop(engine::Vec3 position, bool jump, StdCallback callback) {
    StartMotion(drop, BubbleState::DROP, position, jump, std::move(callback));
}

void Bubble::Merge(engine::Vec3 position, bool jump, StdCallback callback) {
    StartMotion(merge, BubbleState::MERGE, position, jump, std::move(callback));
}

void Bubble::StartMotion(Motion& m, BubbleState state, engine::Vec3 position, bool jump, StdCallback callback) {
    UpdateBubbleState(state);
    // An idle motion was reset to Motion{} when it last ended, so its timer already starts at 0.
    // An active one without a tween is in free fall, and one with a tween is bouncing.
    if (!m.active) {
        m.jump = jump;
        m.active = m.moving = true;
    } else if (!m.tween) {
        // Still falling: keep the start and the timer so the speed carries on; a retarget always bounces.
        m.moving = true;
        // Example with acceleration 1: a piece that started at y 3 has reached y 1 after 2 s.
        // Given target -1 instead of 1, it falls on from there at speed 2, where a fresh start
        // would make it stop and speed up again from 0.
        m.jump = true;
        m.target = position.XY();
        m.callback = std::move(callback);
        return;
    } else {
        // The old bounce has to go before the new fall, as both would write the same coordinate
        // and its closing callback would finish the new motion. The fall then starts from wherever
        // the bounce had brought the piece.
        std::exchange(m.tween, nullptr)->Kill(false);
        m.moving = true;
        m.jump = jump;
        m.timer = 0;
    }
    const auto node = GetNode();
    m.start = node ? node->LocalPosition().XY() : engine::Vec2{};
    m.target = position.XY();
    // The superseded motion's callback is dropped uncalled.
    m.callback = std::move(callback);
}

void Bubble::Update() {
    StepMotion(drop, Axis::Vertical, dropAcceleration, {0, dropJumpHeight, 0}, dropJumpTime);
    StepMotion(merge, Axis::Horizontal, mergeAcceleration, {mergeJumpOffset, 0, 0}, mergeJumpTime);
}

namespace {

// A tween of one coordinate of a node's local position; the other stays free.
std::shared_ptr<engine::Tween> AxisTween(const engine::Ref<engine::Node>& node, bool vertical, float to, float time) {
    // The tween calls these only while the node lives.
    engine::Node* n = node.Get();
    return engine::tween::To<float>(
        node, [n, vertical] { return vertical ? n->LocalPosition().y : n->LocalPosition().x; },
        [n, vertical](float v) {
            const engine::Vec3 now = n->LocalPosition();
            n->SetLocalPosition(vertical ? engine::Vec3{now.x, v, now.z} : engine::Vec3{v, now.y, now.z});
        },
        to, time);
}

}  // namespace

void Bubble::StepMotion(Motion& m, Axis axis, float acceleration, engine::Vec3 bounceOffset, float halfTime) {
    if (!m.active || !m.moving) return;
    const auto node = GetNode();
    if (!node) return;
    m.timer += engine::Time::DeltaTime();
    // Computed from the whole elapsed time, not added up per frame, so the path does not depend on
    // the frame rate. With acceleration 1, 2 units take 2 s.
    const float travelled = 0.5f * acceleration * m.timer * m.timer;
    const bool vertical = axis == Axis::Vertical;
    // Each motion moves its own axis only: a piece may fall and slide at once
    // (a column moved while it still drops), and must end where both say.
    const auto place = [&node, vertical](float v) {
        const engine::Vec3 now = node->LocalPosition();
        node->SetLocalPosition(vertical ? engine::Vec3{now.x, v, now.z} : engine::Vec3{v, now.y, now.z});
    };
    // Motion runs towards smaller values only: down for y, left for x. A goal at or above the
    // start counts as reached in the first step, and the piece is put there at once.
    const float along = (vertical ? m.start.y : m.start.x) - travelled;
    const float goal = vertical ? m.target.y : m.target.x;
    if (along > goal) {
        place(along);
        return;
    }
    // A long frame can carry the piece past the goal, so it is set exactly on it. From 2 towards
    // 1.5 with 1.1 s elapsed, the formula gives 1.395 and the piece lands on 1.5.
    place(goal);
    if (!m.jump) {
        FinishMotion(m);
        return;
    }
    // Ends the free-fall steps while active stays true, so the piece does not count as at rest
    // until the bounce is over.
    m.moving = false;
    const float offset = vertical ? bounceOffset.y : bounceOffset.x;
    auto seq = engine::tween::Sequence();
    // Out and back, slowing towards the far point and speeding up on the return. With the default
    // drop values the piece rises 0.2 and is back after 0.2 s.
    seq->Append(AxisTween(node, vertical, goal + offset, halfTime)->SetEase(engine::Ease::OutCirc));
    seq->Append(AxisTween(node, vertical, goal, halfTime)->SetEase(engine::Ease::InCirc));
    // Weak: the motion holds the sequence, so a strong self would keep a dead piece alive.
    seq->AppendCallback([weak = engine::WeakRef<Bubble>(engine::SelfRef(this)), &m] {
        if (const auto self = weak.Lock()) self->FinishMotion(m);
    });
    seq->SetLink(node);
    // From here on StartMotion recognises the bounce by this pointer.
    m.tween = std::move(seq);
}

void Bubble::OnDestroy() {
    // A destroyed piece never reports: its pending motions are dropped with their callbacks.
    for (auto* m : {&drop, &merge}) {
        if (m->tween) m->tween->Kill(false);
        *m = Motion{};
    }
}

void Bubble::FinishMotion(Motion& m) {
    // The other motion, if still under way, keeps the piece in its state.
    const Motion& other = &m == &drop ? merge : drop;
    // A drop that ends while the piece still slides gives MERGE, the reverse gives DROP, and
    // NORMAL needs both to be over.
    UpdateBubbleState(!other.active ? BubbleState::NORMAL : &other == &drop ? BubbleState::DROP : BubbleState::MERGE);
    // Taken out first because the reset below would destroy it.
    auto callback = std::exchange(m.callback, {});
    // Fully idle before the callback runs: it may start the next motion.
    m = Motion{};
    GameUtils::InvokeStdCallback<int>(std::move(callback), {}, 0);
}

// ---------------------------------------------------------------- look

void Bubble::Reset() {
    if (auto self = GetNode()) {
        self->SetActive(true);
        self->SetLocalScale({1, 1, 1});
    }
    if (displaySpr) {
        auto node = displaySpr->GetNode();
        node->SetActive(true);
        node->SetLocalScale({1, 1, 1});
        displaySpr->color = engine::Color{};
        displaySpr->material.SetInt("_Enabled", 0);
    }
    if (whiteSpr) {
        whiteSpr->SetActive(false);
        whiteSpr->SetLocalScale({kWhiteRestScale, kWhiteRestScale, 1});
    }
    if (effectFrag) {
        effectFrag->GetNode()->SetActive(false);
        // Clears the old fragments as well as hiding the emitter, so they do not reappear when it
        // is next shown.
        effectFrag->ClearFrags();
    }
    // The state itself is kept, so a marker hidden here returns only with a later
    // UpdateBubbleState.
    for (const auto* node : {&effectExplode, &fragSpr, &flagEliminateSpr, &flagHangingSpr, &flagDropSpr,
                             &flagMergeSpr, &blocker})
        Hide(*node);
}

void Bubble::OnAddScore() {
    const auto self = GetNode();
    GameUtils::Log("[Bubble] OnAddScore " + std::string(ToString(bubbleType)) + " #" + std::to_string(scoreGroupIdx) +
                   " at " + (self ? self->Path() : std::string("(no node)")));
    // Checked after the log line, so calls without a pop-up are logged too.
    if (scoreGroupIdx == -1 || !self) return;
    if (const auto* scoring = PieceScoring::Current()) scoring->EliminateAddScore(scoreGroupIdx, self->Position());
}

}  // namespace gemfall
