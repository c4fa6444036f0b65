// A locked queue; the load thread adds, the main thread takes.
#include "render/AtlasQueue.h"

// Passes atlases between threads in first-in, first-out order, with one mutex guarding the deque.
void AtlasQueue::add(std::shared_ptr<Atlas> atlas) {
    {
        std::lock_guard lock(mutex_);
        atlases_.push_back(std::move(atlas));
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    ready_.notify_one();
}

std::shared_ptr<Atlas> AtlasQueue::take(bool wait) {
    std::unique_lock lock(mutex_);
    // The condition covers spurious wake-ups and atlases queued before the wait.
    if (wait) ready_.wait(lock, [this] { return !atlases_.empty(); });
    if (atlases_.empty()) return nullptr;
    auto front = std::move(atlases_.front());
    atlases_.pop_front();
    return front;
}

std::size_t AtlasQueue::size() const {
    std::lock_guard lock(mutex_);
    return atlases_.size();
}

void AtlasQueue::clear() {
    std::lock_guard lock(mutex_);
    atlases_.clear();
}
