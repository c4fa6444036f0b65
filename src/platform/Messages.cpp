// Named blocking queues.
#include "platform/Messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {
struct Queue {
    std::deque<std::any> items;
    std::condition_variable ready;
};
// Never destroyed: a thread can still be blocked in receive when the process exits (a loading step
// that failed leaves its waiting thread waiting), and must not find the lock and queues torn down.
std::mutex& messagesMutex = *new std::mutex;
std::map<std::string, std::shared_ptr<Queue>>& queues = *new std::map<std::string, std::shared_ptr<Queue>>;

std::shared_ptr<Queue> queueFor(const std::string& thread) {
    auto& q = queues[thread];
    if (!q) q = std::make_shared<Queue>();
    return q;
}
} // namespace

void Messages::send(const std::string& thread, std::any message) {
    std::lock_guard lock(messagesMutex);
    auto q = queueFor(thread);
    q->items.push_back(std::move(message));
    q->ready.notify_one();
}

std::any Messages::receive(const std::string& thread) {
    std::unique_lock lock(messagesMutex);
    auto q = queueFor(thread);
    q->ready.wait(lock, [&] { return !q->items.empty(); });
    std::any m = std::move(q->items.front());
    q->items.pop_front();
    return m;
}

std::optional<std::any> Messages::receive(const std::string& thread, double timeoutSeconds) {
    std::unique_lock lock(messagesMutex);
    auto q = queueFor(thread);
    if (!q->ready.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [&] { return !q->items.empty(); }))
        return std::nullopt;
    std::any m = std::move(q->items.front());
    q->items.pop_front();
    return m;
}

std::optional<std::any> Messages::tryReceive(const std::string& thread) {
    std::lock_guard lock(messagesMutex);
    auto q = queueFor(thread);
    if (q->items.empty()) return std::nullopt;
    std::any m = std::move(q->items.front());
    q->items.pop_front();
    return m;
}

void Messages::reset() {
    std::lock_guard lock(messagesMutex);
    queues.clear();
}

} // namespace platform
