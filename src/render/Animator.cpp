// The animator: swaps in a new queue for every new chain and keeps the frame index.
#include "render/Animator.h"

#include "model/SignalThing.h"
#include "platform/Error.h"
#include "render/AnimatorQueue.h"

// Keeps one current queue of actions and replaces it whenever a new chain begins. The
// chain-starting calls build a queue that refers back here weakly, add the first action and pass
// it to set_queue(), which stops the old one; the returned queue lets the caller append more. A
// change of update signal moves the current queue on through next().
std::shared_ptr<Animator> Animator::create() {
    return make<Animator>();
}

void Animator::construct() {
    set_frameIndex(0);
    // weak_from_this() works here because make() already holds the object in a shared_ptr; inside
    // the constructor it would still be empty.
    set_queue(AnimatorQueue::create(weak_from_this()));
    offset = 0;
}

Animator::~Animator() {
    // A running play still has its step on the update signal; take it off before we go.
    if (queue) queue->stop();
}

std::shared_ptr<Animation> Animator::getAnimation(const std::string& name) const {
    if (!animations) throw platform::Error("No animations: " + name);
    auto it = animations->find(name);
    if (it == animations->end()) throw platform::Error("Animation does not exist: " + name);
    return it->second;
}

std::shared_ptr<AnimatorQueue> Animator::call(std::function<void()> callback) {
    auto next = AnimatorQueue::create(weak_from_this());
    next->call(std::move(callback));
    set_queue(next);
    return next;
}

std::shared_ptr<AnimatorQueue> Animator::idle(const std::string& name, std::optional<int> offset_,
                                              std::optional<bool> fast) {
    auto next = AnimatorQueue::create(weak_from_this());
    next->idle(name, offset_, fast);
    set_queue(next);
    return next;
}

std::shared_ptr<AnimatorQueue> Animator::play(const std::string& name, std::optional<int> offset_,
                                              std::optional<bool> fast) {
    auto next = AnimatorQueue::create(weak_from_this());
    // Added before the swap, so if this throws, the current queue stays installed and is not
    // stopped.
    next->play(name, offset_, fast);
    set_queue(next);
    return next;
}

std::shared_ptr<AnimatorQueue> Animator::reverse(const std::string& name, std::optional<int> offset_,
                                                 std::optional<bool> fast) {
    auto next = AnimatorQueue::create(weak_from_this());
    next->reverse(name, offset_, fast);
    set_queue(next);
    return next;
}

void Animator::still(const std::string& name, std::optional<int> frame) {
    // Unlike the other starters, this installs the queue first, so the old one has stopped before
    // still() runs.
    auto next = set_queue(AnimatorQueue::create(weak_from_this()));
    next->still(name, frame);
}

void Animator::stop() {
    auto current = queue; // the stop may run code that replaces it
    current->stop();
}

int Animator::set_frameIndex(int index) {
    frameIndex = index;
    return index;
}

std::shared_ptr<AnimatorQueue> Animator::set_queue(std::shared_ptr<AnimatorQueue> next) {
    if (next != queue) {
        // The local copy keeps the old queue alive while it stops, even if that replaces the
        // member. Passing the current queue again skips this and leaves it running.
        if (auto previous = queue) previous->stop();
        queue = std::move(next);
    }
    return queue;
}

SignalThing* Animator::set_update(SignalThing* signal) {
    if (signal != update) {
        update = signal;
        // The new signal is stored before next() runs, so code reached from there sees it.
        // Clearing the signal, or setting the same one again, does not advance the queue.
        if (update && queue) {
            auto current = queue;
            current->next();
        }
    }
    return update;
}
