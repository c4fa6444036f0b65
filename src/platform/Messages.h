// Per-thread message queues addressed by thread name: any thread sends, the named thread reads,
// blocking until a message arrives. A message is any copyable value (std::any).
//
//   platform::Messages::send("wait", std::string("sprites"));
//   std::any m = platform::Messages::receive("wait");          // blocks
//   auto s = std::any_cast<std::string>(m);
#pragma once

#include <any>
#include <optional>
#include <string>

namespace platform {

class Messages {
  public:
    static void send(const std::string& thread, std::any message);
    // Waits for the next message to the named thread.
    static std::any receive(const std::string& thread);
    // Waits at most the given time; nothing when none arrived.
    static std::optional<std::any> receive(const std::string& thread, double timeoutSeconds);
    // Never waits.
    static std::optional<std::any> tryReceive(const std::string& thread);
    // Drops every queue (tests; no thread may be waiting).
    static void reset();
};

} // namespace platform
