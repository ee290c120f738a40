/*
 * Checks that a poster from engineMainThreadPoster only queues work when called on a worker
 * thread, and that the engine scheduler runs the queued functions in posting order when the main
 * thread drains them.
 */
#include "link/MainThreadPoster.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

TEST(MainThreadPosterTest, TheEnginePosterQueuesForTheNextFrameInOrder) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Drops whatever earlier code queued, so the drain below runs only these two functions.
    scheduler->clearQueuedFunctions();
    MainThreadPoster post = engineMainThreadPoster();
    std::vector<int> ran;
    std::thread worker([&] {
        post([&] { ran.push_back(1); });
        post([&] { ran.push_back(2); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs on the worker";
    scheduler->runFunctionsInCocosThread();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
