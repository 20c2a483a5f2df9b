#pragma once
// The process-wide services a run of the game sets up (the store and data
// directory, the player record, the screen, sound and native backends, caches,
// random numbers, the level table), owned for the length of one scope: when it
// ends, each is back to its default, so the next run (a test, a second
// headless run) starts clean; the random numbers go back to the source they
// had (the clock, or a test's seed, so a second run in one test is seeded
// too). The headless runner holds one; tests that drive the game without it
// hold their own.
#include "platform/util/Random.h"

namespace gemfall::app {

class GameServices {
public:
    GameServices() = default;
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

private:
    engine::RandomService::Source random_ = engine::RandomService::Current();
};

}  // namespace gemfall::app
