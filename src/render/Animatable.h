// The six animation operations shared by animators, their queues and entities. On an animator or
// an entity the first five start a new queue in place of the current one; on a queue they append.
// An empty optional selects the documented default.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AnimatorQueue;

class Animatable {
  public:
    virtual ~Animatable() = default;

    virtual std::shared_ptr<AnimatorQueue> call(std::function<void()> callback) = 0;
    // offset defaults to 0, fast to false.
    virtual std::shared_ptr<AnimatorQueue> idle(const std::string& name, std::optional<int> offset = {},
                                                std::optional<bool> fast = {}) = 0;
    virtual std::shared_ptr<AnimatorQueue> play(const std::string& name, std::optional<int> offset = {},
                                                std::optional<bool> fast = {}) = 0;
    // offset defaults to -1 (the last frame), fast to true.
    virtual std::shared_ptr<AnimatorQueue> reverse(const std::string& name, std::optional<int> offset = {},
                                                   std::optional<bool> fast = {}) = 0;
    // frame defaults to 0; -1 holds the last frame.
    virtual void still(const std::string& name, std::optional<int> frame = {}) = 0;
    virtual void stop() = 0;
};
