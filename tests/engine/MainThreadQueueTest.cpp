/*
 * Tests Scheduler::performFunctionInCocosThread. Functions queued from worker threads wait until a
 * frame is stepped. They then run on the calling thread, each worker's functions in the order it
 * queued them. A function queued while the queue is being drained runs on the next frame, not the
 * current one.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/testing/HeadlessHarness.h"

using namespace engine;

namespace {

TEST(MainThreadQueue, FunctionsFromSeveralThreadsRunOnTheMainThreadInEachThreadsOrder) {
    HeadlessHarness harness;
    Scheduler* scheduler = harness.director().getScheduler();
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::pair<int, int>> ran;  // touched only on the main thread
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // t and i are captured by value. ran and allOnMain are captured by reference, and
                // only the main thread runs these functions.
                scheduler->performFunctionInCocosThread([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    // Nothing has run yet: queued functions wait for a frame.
    EXPECT_TRUE(ran.empty());
    harness.stepFrames(1);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_TRUE(allOnMain);
    std::map<int, int> next;
    // next[thread] starts at 0 through map operator[]. Each thread's indexes must therefore appear
    // as 0, 1, 2 and so on. Threads may interleave with each other.
    for (auto [thread, index] : ran) {
        EXPECT_EQ(index, next[thread]) << "thread " << thread;
        next[thread] = index + 1;
    }
}

TEST(MainThreadQueue, FunctionsQueuedWhileRunningWaitForTheNextFrame) {
    HeadlessHarness harness;
    Scheduler* scheduler = harness.director().getScheduler();
    std::vector<int> order;
    scheduler->performFunctionInCocosThread([&] {
        order.push_back(1);
        scheduler->performFunctionInCocosThread([&] { order.push_back(3); });
    });
    scheduler->performFunctionInCocosThread([&] { order.push_back(2); });
    // The drain runs 1 and then 2. Function 3, queued by 1 during the drain, is held until
    // stepFrames.
    harness.drainMainThreadQueue();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    harness.stepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
