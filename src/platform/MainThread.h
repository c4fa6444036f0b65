// Work handed to the main thread: any thread posts a task, the frame loop runs the waiting tasks
// at the start of each frame. Tasks posted while the queue runs wait for the next frame.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

class MainThread {
  public:
    // Thread-safe.
    static void post(std::function<void()> task);
    // Runs the tasks posted before this call, in order; returns how many ran. An exception from a
    // task propagates after the tasks behind it are kept for the next call.
    static std::size_t runPending();
    static std::size_t pending();
    // Marks the calling thread as the main thread (the frame loop does it once).
    static void setCurrentAsMain();
    static bool isMain();
    // Drops every waiting task (tests).
    static void reset();
};

} // namespace platform
