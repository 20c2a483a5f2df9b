#pragma once
// When the desktop answers a rating request by opening the game's own rating
// prompt: a request of the player's always; an automatic one only once they
// have played a few games, at most once per few days, and never after they
// rated. Its small state lives in a file ("rating.json" in the data directory).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace gemfall {

class RatingPolicy {
public:
    static constexpr std::string_view kFileName = "rating.json";

    struct Rules {
        // Automatic requests come when a game is left, so their count stands for games played.
        int autoRequestsBeforeAsking = 3;
        int daysBetweenAutoPrompts = 3;
    };

    struct State {
        int autoRequests = 0;                   // automatic requests seen, this one included
        std::optional<std::int64_t> lastShown;  // UTC file time of the last prompt
        bool rated = false;                     // the player gave five stars

        bool operator==(const State&) const = default;
    };

    // Whether a request made at `nowUtc` (file time) opens the prompt, with `state`
    // already counting it. A clock set back before the last prompt never opens it.
    static bool ShouldShow(const State& state, bool isAuto, std::int64_t nowUtc, const Rules& rules) noexcept;

    // Reads `file`: missing gives a fresh state; unreadable or damaged a fresh
    // state and a warning. A count outside 0..INT_MAX is brought into it and a
    // lastShown outside the calendar (RecordLimits) read as none, each with a
    // warning; the rest is kept.
    RatingPolicy(std::filesystem::path file, Rules rules);
    explicit RatingPolicy(std::filesystem::path file) : RatingPolicy(std::move(file), Rules{}) {}

    // Counts the request, decides and saves (a failed save is a warning). True: open the game's prompt.
    bool OnOpenRating(bool isAuto, std::int64_t nowUtc);
    // The prompt opened at `nowUtc`: the next automatic one waits from here. A prompt that was asked for and
    // never opened (the request came during a game) leaves the wait as it was.
    void OnPromptShown(std::int64_t nowUtc);
    // Five stars end the automatic prompts for good; other values change nothing.
    void OnRatingResult(int stars);

    const State& Current() const noexcept { return state_; }

private:
    void Save() const;

    std::filesystem::path file_;
    Rules rules_;
    State state_;
};

}  // namespace gemfall
