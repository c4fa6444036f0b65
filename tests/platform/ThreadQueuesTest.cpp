// The main-thread task queue and the named message queues used between threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Messages.h"

using platform::MainThread;
using platform::Messages;

TEST(MainThread, RunsTasksInOrderAndDefersTasksPostedWhileRunning) {
    MainThread::reset();
    std::vector<std::string> ran;
    std::thread worker([&] { MainThread::post([&] { ran.push_back("from worker"); }); });
    // Joining here puts the worker's task in the queue before the next post, which fixes the
    // expected order.
    worker.join();
    MainThread::post([&] {
        ran.push_back("second");
        MainThread::post([&] { ran.push_back("next frame"); });
    });
    // Counts the tasks run, and takes only those queued when the call began, so a task that posts
    // another cannot prolong the current frame.
    EXPECT_EQ(MainThread::runPending(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"from worker", "second"}));
    EXPECT_EQ(MainThread::runPending(), 1u);
    EXPECT_EQ(ran.back(), "next frame");
}

TEST(MainThread, FailingTaskKeepsTheRestForTheNextFrame) {
    MainThread::reset();
    int ran = 0;
    MainThread::post([] { throw std::runtime_error("boom"); });
    MainThread::post([&] { ++ran; });
    EXPECT_THROW(MainThread::runPending(), std::runtime_error);
    EXPECT_EQ(ran, 0);
    // The task that threw is gone from the queue and is not retried; only the one behind it runs.
    EXPECT_EQ(MainThread::runPending(), 1u);
    EXPECT_EQ(ran, 1);
}

TEST(Messages, BlockingReceiveWaitsForTheSender) {
    Messages::reset();
    std::thread sender([] {
        // The delay makes it likely that receive finds the queue empty and has to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Messages::send("wait", std::string("sprites"));
        Messages::send("wait", 2);
        Messages::send("other", 3);
    });
    EXPECT_EQ(std::any_cast<std::string>(Messages::receive("wait")), "sprites");
    EXPECT_EQ(std::any_cast<int>(Messages::receive("wait")), 2);
    sender.join();
    EXPECT_FALSE(Messages::tryReceive("wait").has_value());
    // With a timeout, receive gives back an empty value once the time runs out, and the message
    // waiting under the other name does not satisfy it.
    EXPECT_FALSE(Messages::receive("wait", 0.01).has_value());
    EXPECT_EQ(std::any_cast<int>(*Messages::tryReceive("other")), 3);
}
