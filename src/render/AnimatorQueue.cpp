// Queue operations. Every entry point holds the queue (and what it runs) alive, because an action
// may replace or drop this queue from inside a callback.
#include "render/AnimatorQueue.h"

#include "platform/Error.h"
#include "render/Animator.h"
#include "render/AnimatorAction.h"
#include "render/CallbackAnimator.h"
#include "render/PlayAnimator.h"
#include "render/ReverseAnimator.h"
#include "render/StillAnimator.h"

// Runs one action at a time for an animator, with a deque holding those that wait. The chaining
// methods build an action and pass it to add, which starts it at once if nothing is running and
// the animator's update is set; otherwise it waits. When a step ends, finished stops it and lets
// next take the front of the deque. If nothing waits, next starts the same action again, so the
// last one repeats until something is queued or stop clears it.
std::shared_ptr<AnimatorQueue> AnimatorQueue::create(std::weak_ptr<Animator> animator) {
    return std::shared_ptr<AnimatorQueue>(new AnimatorQueue(std::move(animator)));
}

std::shared_ptr<Animator> AnimatorQueue::owner() const {
    auto a = animator.lock();
    if (!a) throw platform::Error("Animator queue used after its animator was destroyed");
    return a;
}

void AnimatorQueue::startIfIdle() {
    auto a = animator.lock();
    // An expired animator or an unset update leaves the action waiting without an error; a later
    // call to next picks it up.
    if (!action && a && a->update) next();
}

void AnimatorQueue::add(std::shared_ptr<AnimatorAction> nextAction) {
    auto keep = shared_from_this();
    queue.push_back(std::move(nextAction));
    startIfIdle();
}

void AnimatorQueue::insert(std::shared_ptr<AnimatorAction> nextAction) {
    auto keep = shared_from_this();
    queue.push_front(std::move(nextAction));
    startIfIdle();
}

void AnimatorQueue::next() {
    auto keep = shared_from_this();
    if (!queue.empty()) {
        // Set to -1 so that the increment after start gives 0 for a first run, then 1, 2 and so on
        // for repeats.
        looped = -1;
        action = queue.front();
        queue.pop_front();
    }
    // The local copy keeps the action alive if its own start replaces or clears the member.
    if (auto current = action) {
        current->start();
        looped += 1;
    }
}

void AnimatorQueue::finished() {
    auto keep = shared_from_this();
    if (auto current = action) {
        current->stop();
        next();
    }
}

void AnimatorQueue::drop() {
    auto keep = shared_from_this();
    // Not stopped: the signal a running step listens to may already be gone with its world, and the
    // step's listener holds it only weakly.
    action.reset();
    queue.clear();
}

std::shared_ptr<AnimatorQueue> AnimatorQueue::call(std::function<void()> callback) {
    auto self = shared_from_this();
    add(std::make_shared<CallbackAnimator>(self, std::move(callback)));
    return self;
}

std::shared_ptr<AnimatorQueue> AnimatorQueue::idle(const std::string& name, std::optional<int> offset,
                                                   std::optional<bool> fast) {
    auto self = shared_from_this();
    auto a = owner();
    a->lastQueuedAnimation = name;
    add(std::make_shared<PlayAnimator>(self, a->getAnimation(name), offset, fast));
    return self;
}

std::shared_ptr<AnimatorQueue> AnimatorQueue::play(const std::string& name, std::optional<int> offset,
                                                   std::optional<bool> fast) {
    // Only play records the movement name; idle and reverse leave it alone, and all three set
    // lastQueuedAnimation.
    owner()->lastMovementAnimation = name;
    return idle(name, offset, fast);
}

std::shared_ptr<AnimatorQueue> AnimatorQueue::reverse(const std::string& name, std::optional<int> offset,
                                                      std::optional<bool> fast) {
    auto self = shared_from_this();
    auto a = owner();
    a->lastQueuedAnimation = name;
    add(std::make_shared<ReverseAnimator>(self, a->getAnimation(name), offset, fast));
    return self;
}

void AnimatorQueue::still(const std::string& name, std::optional<int> frame) {
    auto self = shared_from_this();
    auto a = owner();
    a->lastQueuedAnimation = name;
    add(std::make_shared<StillAnimator>(self, a->getAnimation(name), frame));
}

// Waiting actions stay in the deque. With A and B waiting, adding C after a stop starts A, not C.
void AnimatorQueue::stop() {
    auto keep = shared_from_this();
    if (auto current = action) {
        current->stop();
        action.reset();
    }
}
