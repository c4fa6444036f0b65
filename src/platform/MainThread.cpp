// The main-thread task queue.
#include "platform/MainThread.h"

#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {
// Collects tasks posted from other threads and runs them, in posting order, on the thread that
// calls runPending(). One mutex guards both the queue and the main thread's id, which starts as
// the thread that initialises these variables.
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
std::thread::id mainId = std::this_thread::get_id();
} // namespace

void MainThread::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(task));
}

std::size_t MainThread::runPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Taking the whole batch lets tasks run without the lock, so a task may post; what it
        // posts waits for the next call.
        batch.swap(queue);
    }
    std::size_t ran = 0;
    while (!batch.empty()) {
        auto task = std::move(batch.front());
        // Removed before it runs, so a throwing task is not queued again: if the second of three
        // throws, just the third goes back.
        batch.pop_front();
        try {
            task();
        } catch (...) {
            // Put the rest back in front of anything posted meanwhile, then report the failure.
            std::lock_guard lock(queueMutex);
            queue.insert(queue.begin(), std::make_move_iterator(batch.begin()),
                         std::make_move_iterator(batch.end()));
            throw;
        }
        ++ran;
    }
    return ran;
}

std::size_t MainThread::pending() {
    std::lock_guard lock(queueMutex);
    return queue.size();
}

void MainThread::setCurrentAsMain() {
    std::lock_guard lock(queueMutex);
    mainId = std::this_thread::get_id();
}

bool MainThread::isMain() {
    std::lock_guard lock(queueMutex);
    return mainId == std::this_thread::get_id();
}

void MainThread::reset() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

} // namespace platform
