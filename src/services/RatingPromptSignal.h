#pragma once
// Tells whoever decided to ask for a rating that the game's rating prompt has
// really opened (the request may arrive where no prompt can open, such as
// during a game). The desktop's rating policy listens, so that a prompt it
// never got to show does not count as shown. One listener, for the next
// opening only; main thread.
#include <functional>
#include <utility>

namespace gemfall {

class RatingPromptSignal {
public:
    // Replaces the listener; none removes it.
    static void ListenOnce(std::function<void()> listener) { Listener() = std::move(listener); }
    // The prompt has opened: the listener is called once and forgotten.
    static void Shown() {
        auto listener = std::exchange(Listener(), nullptr);
        if (listener) listener();
    }

private:
    static std::function<void()>& Listener() {
        static std::function<void()> listener;
        return listener;
    }
};

}  // namespace gemfall
