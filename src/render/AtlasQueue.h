// The hand-over of read atlases from the loading thread to the main thread, which bakes them.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class Atlas;

class AtlasQueue {
  public:
    void add(std::shared_ptr<Atlas> atlas);
    // The front atlas; without waiting, null when the queue is empty.
    std::shared_ptr<Atlas> take(bool wait = false);
    std::size_t size() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<Atlas>> atlases_;
};
