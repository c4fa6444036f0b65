// Listener registry and the three-phase dispatch.
#include "platform/EventDispatcher.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
// Keeps listeners in one list per event type, sorted by priority, and runs them when an event is
// dispatched. A full dispatch records the chain of parents first, then walks it inward for
// capture, runs the target, and walks it outward again if the event bubbles. Adding, removing and
// dispatching meet in the shared Entry objects: a running dispatch holds a copy of the list, and
// the removed flag tells it what to skip. Ids start at 1 because a token of zero means no
// registration.
std::atomic<std::uint64_t> nextListenerId{1};
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, ListenerFunction listener,
                                                bool useCapture, int priority) {
    return addEventListener(type, makeListener(std::move(listener)), useCapture, priority);
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, const Listener& listener,
                                                bool useCapture, int priority) {
    if (!listener || !*listener) return {};
    auto& list = listeners_[type];
    // The same listener added again with the same capture flag keeps its first registration.
    for (const auto& e : list)
        if (e->fn == listener && e->useCapture == useCapture) return {e->id};
    auto entry = std::make_shared<Entry>(Entry{nextListenerId++, listener, useCapture, priority});
    // After every listener of the same or higher priority: priority first, then insertion order.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
    list.insert(pos, entry);
    return {entry->id};
}

bool EventDispatcher::removeEventListener(ListenerToken token) {
    if (!token) return false;
    for (auto& [type, list] : listeners_) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id == token.id) {
                (*it)->removed = true;
                // The erase invalidates the iterator, so the loop must be left at once; ids are
                // unique, so nothing else could match. The emptied list stays in the map, which is
                // why hasEventListener also tests for emptiness.
                list.erase(it);
                return true;
            }
        }
    }
    return false;
}

bool EventDispatcher::removeEventListener(const std::string& type, const Listener& listener,
                                          bool useCapture) {
    auto found = listeners_.find(type);
    if (found == listeners_.end()) return false;
    auto& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->fn == listener && (*it)->useCapture == useCapture) {
            (*it)->removed = true;
            list.erase(it);
            return true;
        }
    }
    return false;
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : listeners_)
        for (auto& e : list)
            e->removed = true;
    listeners_.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto found = listeners_.find(type);
    return found != listeners_.end() && !found->second.empty();
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d; d = d->eventParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

// Clears the stop flags so an event object can be dispatched again. The prevented-default flag is
// not touched here.
void EventDispatcher::prepareTarget(Event& event, EventDispatcher* target) {
    event.target_ = target;
    event.propagationStopped_ = false;
    event.immediateStopped_ = false;
}

void EventDispatcher::invokeListeners(Event& event, EventPhase phase) {
    auto found = listeners_.find(event.type());
    if (found == listeners_.end() || found->second.empty()) return;
    event.currentTarget_ = this;
    event.phase_ = phase;
    // False at the target as well as when bubbling, so a listener added with useCapture does not
    // run on the target itself.
    const bool capture = phase == EventPhase::Capturing;
    // A snapshot: listeners added now wait for the next dispatch; removed ones are flagged.
    auto snapshot = found->second;
    for (auto& entry : snapshot) {
        if (entry->removed || entry->useCapture != capture) continue;
        Listener fn = entry->fn;
        (*fn)(event);
        // Ends this object's list only; whether the walk goes on to other objects depends on
        // propagationStopped_, which dispatchEvent tests.
        if (event.immediateStopped_) break;
    }
}

bool EventDispatcher::dispatchAtTarget(Event& event) {
    prepareTarget(event, this);
    // Null when no shared_ptr owns this object; the caller must then keep it alive through the
    // dispatch.
    auto keepAlive = weak_from_this().lock();
    invokeListeners(event, EventPhase::AtTarget);
    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
    return !event.defaultPrevented_;
}

bool EventDispatcher::dispatchEvent(Event& event) {
    prepareTarget(event, this);
    // Keep every object on the path alive while its listeners run, when it is shared-owned.
    std::vector<std::shared_ptr<EventDispatcher>> keepAlive;
    // Fixed before any listener runs, so a listener that moves an object to another parent does
    // not alter the route of this dispatch. The nearest parent comes first.
    std::vector<EventDispatcher*> path;
    for (EventDispatcher* d = eventParent(); d; d = d->eventParent())
        path.push_back(d);
    for (EventDispatcher* d : path)
        if (auto self = d->weak_from_this().lock()) keepAlive.push_back(std::move(self));
    if (auto self = weak_from_this().lock()) keepAlive.push_back(std::move(self));

    // For a path of parent, then root, the reverse walk calls root first and parent second.
    for (auto it = path.rbegin(); it != path.rend() && !event.propagationStopped_; ++it)
        (*it)->invokeListeners(event, EventPhase::Capturing);
    if (!event.propagationStopped_) invokeListeners(event, EventPhase::AtTarget);
    if (event.bubbles_)
        for (auto it = path.begin(); it != path.end() && !event.propagationStopped_; ++it)
            (*it)->invokeListeners(event, EventPhase::Bubbling);
    // The event no longer belongs to a phase once the walk is over, but target_ stays set for the
    // caller.
    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
    return !event.defaultPrevented_;
}

} // namespace platform
