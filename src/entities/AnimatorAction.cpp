// Shared parts of the queue actions.
#include "entities/AnimatorAction.h"

#include "entities/AnimatorQueue.h"
#include "platform/Error.h"

AnimatorAction::AnimatorAction(const std::shared_ptr<AnimatorQueue>& queue_)
    : animator(queue_->animator), queue(queue_) {}

int AnimatorAction::normalise(int offset, int total, const std::string& name) {
    if (total <= 0) throw platform::Error("Animation has no frames: " + name);
    // Far-negative offsets wrap like positive ones instead of landing before the first frame.
    int r = offset % total;
    return r < 0 ? r + total : r;
}
