#pragma once
// Asks the game to show its own leaderboard view: the desktop has no platform
// leaderboard screen, so its native side asks through this instead. The panel
// host listens while it lives. Main thread.
#include <functional>
#include <utility>

namespace gemfall {

class LeaderboardViewSignal {
public:
    // Replaces the listener; none removes it.
    static void Listen(std::function<void()> listener) { Listener() = std::move(listener); }
    // False when nobody listens (no game screen to show it on).
    static bool Request() {
        const auto& listener = Listener();
        if (!listener) return false;
        listener();
        return true;
    }

private:
    static std::function<void()>& Listener() {
        static std::function<void()> listener;
        return listener;
    }
};

}  // namespace gemfall
