// A function in the middle of an animation chain.
#include "render/CallbackAnimator.h"

#include "render/AnimatorQueue.h"

CallbackAnimator::CallbackAnimator(const std::shared_ptr<AnimatorQueue>& queue,
                                   std::function<void()> callback_)
    : AnimatorAction(queue), callback(std::move(callback_)) {}

void CallbackAnimator::start() {
    // The callback may replace or drop the queue that holds us; keep both alive until we are done.
    auto keep = shared_from_this();
    auto q = queue.lock();
    if (callback) callback();
    if (!q) return;
    if (q->queue.empty()) {
        q->stop();
    } else {
        q->finished();
    }
}
