// Work handed to the main thread: order, what waits for the next frame, and
// posts from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "NativeTestSupport.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"

using engine::MainThreadQueue;

namespace {

// Checks the main-thread queue by posting closures that append to a local list or raise local
// counters, then draining it by hand or through a Scene frame. The queue is static and shared by
// all tests in the process, so the fixture empties it before and after each one. A closure left
// behind would write through references to locals that are gone.
class MainThreadQueueTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
};

}  // namespace

TEST_F(MainThreadQueueTest, WorkRunsInPostingOrderAndWhatItPostsWaitsForTheNextDrain) {
    std::vector<std::string> ran;
    MainThreadQueue::Post([&] {
        ran.push_back("a");
        MainThreadQueue::Post([&] { ran.push_back("posted by a"); });
    });
    MainThreadQueue::Post([&] { ran.push_back("b"); });
    // Drain returns how many items it ran. The item posted by "a" is left for the next call, so
    // three drains give 2, 1 and 0.
    EXPECT_EQ(MainThreadQueue::Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MainThreadQueue::Drain(), 1u);
    EXPECT_EQ(ran.back(), "posted by a");
    EXPECT_EQ(MainThreadQueue::Drain(), 0u);
}

TEST_F(MainThreadQueueTest, AFailingItemIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> ran;
    // The exception must stay inside Drain, or it would end the test before "after" runs.
    MainThreadQueue::Post([] { throw std::runtime_error("broken answer"); });
    MainThreadQueue::Post([&] { ran.push_back("after"); });
    native_test::LogLines log;
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, std::vector<std::string>{"after"});
    EXPECT_EQ(log.Count(engine::log::Level::Error, "broken answer"), 1);
}

TEST_F(MainThreadQueueTest, PostsFromManyThreadsEachRunOnceOnTheDrainingThread) {
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    const auto mainThread = std::this_thread::get_id();
    int ran = 0;
    int offThread = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                MainThreadQueue::Post([&] {
                    // Plain ints are enough because only the draining thread runs the items; the
                    // posting threads never touch the counters.
                    ++ran;
                    offThread += std::this_thread::get_id() != mainThread;
                });
        });
    // Drained while the posts go on: nothing is lost or run twice.
    while (ran < kThreads * kEach / 2) MainThreadQueue::Drain();
    // After the joins no new post can arrive, so one more drain takes all that is left.
    for (auto& t : threads) t.join();
    MainThreadQueue::Drain();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(MainThreadQueueTest, TheSceneDrainsAtTheStartOfEachFrameBeforeItsEarlyHooks) {
    engine::Scene scene{std::make_unique<engine::ManualClock>()};
    std::vector<std::string> ran;
    // Frame() is read when the hook runs, so the text shows which frame it ran in.
    scene.AddHook(engine::FramePhase::Early, [&] { ran.push_back("early " + std::to_string(scene.Frame())); });
    MainThreadQueue::Post([&] { ran.push_back("posted " + std::to_string(scene.Frame())); });
    EXPECT_TRUE(ran.empty());
    scene.RunFrame();
    MainThreadQueue::Post([&] { ran.push_back("posted " + std::to_string(scene.Frame())); });
    scene.RunFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"posted 1", "early 1", "posted 2", "early 2"}));
}
