// Listener registry and dispatch. Listeners run by descending priority, then in the order they were
// added; a dispatch runs over a snapshot, so listeners may add or remove listeners (a listener
// removed during a dispatch is not called afterwards). Main thread only.
//
//   platform::EventDispatcher d;
//   auto token = d.addEventListener("resize", [](platform::Event& e) { ... }, false, 100);
//   d.removeEventListener(token);
//   auto fn = platform::makeListener([](platform::Event&) { ... });   // shared identity
//   d.addEventListener("click", fn);  d.removeEventListener("click", fn);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Event.h"

namespace platform {

using ListenerFunction = std::function<void(Event&)>;
// A listener with an identity, so the same one can be removed by the arguments that added it.
using Listener = std::shared_ptr<const ListenerFunction>;

inline Listener makeListener(ListenerFunction fn) {
    return std::make_shared<const ListenerFunction>(std::move(fn));
}

// Returned by addEventListener; removes exactly that registration. Zero is no registration.
struct ListenerToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const ListenerToken&, const ListenerToken&) = default;
};

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
  public:
    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerToken addEventListener(const std::string& type, ListenerFunction listener,
                                   bool useCapture = false, int priority = 0);
    // Adding the same Listener again (same type and capture flag) changes nothing and returns the
    // first registration's token.
    ListenerToken addEventListener(const std::string& type, const Listener& listener, bool useCapture = false,
                                   int priority = 0);

    // A listener for a derived event type; it receives the event cast to E (and is skipped for
    // an event of another class).
    template <class E>
    ListenerToken on(const std::string& type, std::function<void(E&)> listener, bool useCapture = false,
                     int priority = 0) {
        return addEventListener(
            type,
            [fn = std::move(listener)](Event& e) {
                if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
            },
            useCapture, priority);
    }

    // Returns whether the registration was still present.
    bool removeEventListener(ListenerToken token);
    bool removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
    void removeAllEventListeners();

    bool hasEventListener(const std::string& type) const;
    // True when this object or one on its propagation path listens for the type.
    bool willTrigger(const std::string& type) const;

    // Sends the event through the capture phase (ancestors, outermost first), the target, and, when
    // it bubbles, back up through the ancestors. Returns false if a listener prevented the default.
    bool dispatchEvent(Event& event);
    // Runs only this object's own listeners, as the target, with no capture or bubbling (what a
    // broadcast such as enter-frame does for each object).
    bool dispatchAtTarget(Event& event);

  protected:
    // The next object up the propagation path (a display object's parent); none by default.
    virtual EventDispatcher* eventParent() const { return nullptr; }

    // Runs this object's listeners for the event's current phase.
    void invokeListeners(Event& event, EventPhase phase);

    // For dispatches that are not the normal path (enter-frame broadcast): sets target fields.
    static void prepareTarget(Event& event, EventDispatcher* target);

  private:
    struct Entry {
        std::uint64_t id;
        Listener fn;
        bool useCapture;
        int priority;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
};

} // namespace platform
