#pragma once
// A timeline of tweens, nested sequences, intervals and callbacks. Made by
// tween::Sequence() (or Sequence::Create), it plays on its own from the next
// frame's tween phase; it is built before then and cannot change once started.
//
// Items sit at start times: Append puts one at the current end, Join at the
// start of the previously added item, Insert at a given time. When a frame
// moves the playhead past several things, they happen in timeline order, and
// each step hands its unused time on, so nothing drifts. Callbacks fire on
// forward play only (not on a Yoyo loop's way back); one placed exactly at the
// end fires just before the sequence's own OnComplete.
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/PlayableOptions.h"

namespace engine {

class Sequence final : public PlayableOptions<Sequence> {
    struct Key {};

public:
    // Registers it with the running scene's manager; throws InvalidOperationError when there is none.
    static std::shared_ptr<Sequence> Create();
    explicit Sequence(Key) {}

    // The sequence takes the item over: it must not have started, be in
    // another sequence, or loop for ever; its timing is fixed from then on.
    std::shared_ptr<Sequence> Append(const std::shared_ptr<Playable>& item);
    std::shared_ptr<Sequence> Join(const std::shared_ptr<Playable>& item);
    std::shared_ptr<Sequence> Insert(float atTime, const std::shared_ptr<Playable>& item);
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    // Pushes everything placed so far later by `seconds`.
    std::shared_ptr<Sequence> PrependInterval(float seconds);
    std::shared_ptr<Sequence> AppendCallback(std::function<void()> fn);
    std::shared_ptr<Sequence> InsertCallback(float atTime, std::function<void()> fn);
    // Binds the sequence to a node: it ends quietly once the node is destroyed,
    // and KillTweensOf(node) reaches it.
    std::shared_ptr<Sequence> SetLink(const Ref<Node>& node);

private:
    struct Item {
        double start = 0;
        double length = 0;
        std::shared_ptr<Playable> child;  // none for a callback
        std::function<void()> callback;
    };

    double CycleLength() const override { return end_; }
    void Render(double from, double to, bool fresh, bool fire) override;
    void OnRestart() override { RewindContent(); }
    void OnUnrestart() override;
    void RewindContent() override;
    void OnEnd() override;
    int KillBoundInside(const Node* node, bool complete) override;

    void AddChild(double at, const std::shared_ptr<Playable>& item, const char* what);
    void Place(double at, double length, std::shared_ptr<Playable> child, std::function<void()> callback);
    void RequireEditable(const char* what) const;
    void PlayForward(double from, double to, bool fresh, bool fire);
    void PlayBackward(double from, double to);
    std::vector<double> Marks(double low, double high) const;
    void Invoke(Item& item);
    std::shared_ptr<Sequence> Me() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

    std::vector<Item> items_;  // by start time, then in the order added; fixed while playing
    double end_ = 0;
    double lastStart_ = 0;
};

}  // namespace engine
