// A current animation action and the actions waiting behind it. Operations on a queue append to
// it and return it, so game code chains "play this, then call that".
#pragma once

#include <deque>
#include <memory>

#include "render/Animatable.h"

class Animator;
class AnimatorAction;

class AnimatorQueue : public Animatable, public std::enable_shared_from_this<AnimatorQueue> {
  public:
    static std::shared_ptr<AnimatorQueue> create(std::weak_ptr<Animator> animator);

    std::shared_ptr<AnimatorAction> action;
    std::weak_ptr<Animator> animator;
    std::deque<std::shared_ptr<AnimatorAction>> queue;
    int looped = 0;

    void add(std::shared_ptr<AnimatorAction> next);
    void insert(std::shared_ptr<AnimatorAction> next);
    void next();
    void finished();

    std::shared_ptr<AnimatorQueue> call(std::function<void()> callback) override;
    std::shared_ptr<AnimatorQueue> idle(const std::string& name, std::optional<int> offset = {},
                                        std::optional<bool> fast = {}) override;
    std::shared_ptr<AnimatorQueue> play(const std::string& name, std::optional<int> offset = {},
                                        std::optional<bool> fast = {}) override;
    std::shared_ptr<AnimatorQueue> reverse(const std::string& name, std::optional<int> offset = {},
                                           std::optional<bool> fast = {}) override;
    void still(const std::string& name, std::optional<int> frame = {}) override;
    void stop() override;
    // Forgets the running action and every waiting one without running any of them, so what their
    // callbacks hold is let go: the thing this queue animates is gone.
    void drop();

    int get_length() const { return static_cast<int>(queue.size()); }

  private:
    explicit AnimatorQueue(std::weak_ptr<Animator> animator_) : animator(std::move(animator_)) {}
    void startIfIdle();
    std::shared_ptr<Animator> owner() const;
};
