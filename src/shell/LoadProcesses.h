// The threads of start-up: load processes that read and decode assets, and a wait process that
// counts their reports and then hands the building of the game to the main thread. A failure on any
// of them reaches the main thread as a platform::Error thrown by its task queue, so it ends the
// program like any other failure instead of leaving the preloader up for ever.
#pragma once

#include <functional>
#include <string>

class LoadProcesses {
  public:
    LoadProcesses() = delete;

    using Done = std::function<void()>;
    using Step = std::function<void(Done done)>;

    // Starts the wait process: it reads `count` messages from its own queue (each read blocks), then
    // posts `callback` to the main thread's task queue. Returns the name of its queue.
    static std::string startWaitProcess(int count, std::function<void()> callback);
    // Starts a load process that runs `process` with a `done` sending `name` to the wait process.
    // A failure escaping `process` is posted to the main thread and stops the wait process.
    static void startLoadProcess(Step process, const std::string& name, const std::string& waitThread);
};
