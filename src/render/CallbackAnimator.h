// Calls a function when the queue reaches it, then hands over to the next action at once.
#pragma once

#include <functional>
#include <memory>

#include "render/AnimatorAction.h"

class CallbackAnimator : public AnimatorAction {
  public:
    CallbackAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::function<void()> callback_);

    std::function<void()> callback;

    void start() override;
};
