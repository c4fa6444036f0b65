// Listener order, the three dispatch phases, stopping, and changes to the listeners mid-dispatch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/KeyboardEvent.h"

using platform::Event;
using platform::EventDispatcher;
using platform::EventPhase;

namespace {

// A dispatcher with a parent, enough to exercise capture and bubbling without a display list.
class Node : public EventDispatcher {
  public:
    // The parent is kept as a plain pointer, so a parent must outlive its children; the tests
    // declare the root first for that reason. A null parent ends the chain.
    explicit Node(std::string name, Node* parent = nullptr) : name(std::move(name)), parent(parent) {}
    std::string name;
    Node* parent;

  protected:
    // Gives the dispatcher the next object up when it works out the capture and bubble path: from
    // leaf it leads to mid, then root, then null.
    EventDispatcher* eventParent() const override { return parent; }
};

} // namespace

TEST(EventDispatcher, PriorityThenInsertionOrder) {
    EventDispatcher d;
    std::vector<std::string> order;
    // The name is captured by value because the argument is a temporary string that is gone before
    // the dispatch runs the listener.
    auto add = [&](const std::string& name, int priority) {
        d.addEventListener(
            "tick", [&order, name](Event&) { order.push_back(name); }, false, priority);
    };
    add("a0", 0);
    add("b100", 100);
    add("c0", 0);
    add("d-1000", -1000);
    add("e100", 100);
    add("f5", 5);
    Event e("tick");
    d.dispatchEvent(e);
    // Higher priorities run first and ties keep the order of adding: b100 and e100 were added
    // second and fifth, yet both come before f5, and a0 stays ahead of c0.
    EXPECT_EQ(order, (std::vector<std::string>{"b100", "e100", "f5", "a0", "c0", "d-1000"}));
}

TEST(EventDispatcher, RemoveByTokenAndByArguments) {
    EventDispatcher d;
    int calls = 0;
    // The lambda is passed inline, so the returned token is the only handle the test has for
    // removing it.
    auto token = d.addEventListener("x", [&](Event&) { calls += 1; });
    auto shared = platform::makeListener([&](Event&) { calls += 10; });
    d.addEventListener("x", shared);
    // Adding the same listener again does not register it twice, nor move it.
    EXPECT_EQ(d.addEventListener("x", shared, false, 50), d.addEventListener("x", shared));
    Event e("x");
    d.dispatchEvent(e);
    // 11 is 1 + 10, one run of each listener; a double registration of the shared one would give
    // 21.
    EXPECT_EQ(calls, 11);

    EXPECT_FALSE(d.removeEventListener("x", shared, true)); // capture flag differs
    EXPECT_TRUE(d.removeEventListener("x", shared));
    EXPECT_TRUE(d.removeEventListener(token));
    // A token that has already been used is answered with false, not with an error.
    EXPECT_FALSE(d.removeEventListener(token));
    EXPECT_FALSE(d.hasEventListener("x"));
    d.dispatchEvent(e);
    EXPECT_EQ(calls, 11);
}

TEST(EventDispatcher, ListenersChangedDuringDispatch) {
    EventDispatcher d;
    std::vector<std::string> order;
    // Declared before the first listener, which captures it by reference, and filled in before the
    // dispatch reads it.
    platform::ListenerToken second;
    d.addEventListener(
        "x",
        [&](Event&) {
            order.push_back("first");
            // Removed during the dispatch: must not run afterwards, even though it was in the snapshot.
            d.removeEventListener(second);
            // Added during the dispatch: waits for the next one.
            d.addEventListener(
                "x", [&](Event&) { order.push_back("late"); }, false, 50);
        },
        false, 10);
    second = d.addEventListener("x", [&](Event&) { order.push_back("second"); });
    d.addEventListener(
        "x", [&](Event&) { order.push_back("third"); }, false, -1);
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    order.clear();
    d.dispatchEvent(e);
    // The second dispatch starts with late, first and third registered. During it "first" adds
    // another "late", which again has to wait, so the name appears once.
    EXPECT_EQ(order, (std::vector<std::string>{"late", "first", "third"}));
}

TEST(EventDispatcher, ListenerMayRemoveItself) {
    EventDispatcher d;
    int calls = 0;
    platform::ListenerToken self;
    // The token exists only after addEventListener returns, so the lambda takes it by reference; a
    // copy would hold the empty token.
    self = d.addEventListener("x", [&](Event&) {
        ++calls;
        d.removeEventListener(self);
    });
    Event e("x");
    d.dispatchEvent(e);
    d.dispatchEvent(e);
    EXPECT_EQ(calls, 1);
}

TEST(EventDispatcher, CaptureTargetBubblePhases) {
    Node root("root"), mid("mid", &root), leaf("leaf", &mid);
    std::vector<std::string> order;
    // Each node gets a normal and a capture listener, six in all. The loop variables are captured
    // by value because they change before the dispatch.
    for (Node* n : {&root, &mid, &leaf}) {
        for (bool capture : {false, true}) {
            n->addEventListener(
                "press",
                [&order, n, capture](Event& e) {
                    std::string phase = e.eventPhase() == EventPhase::Capturing  ? "capture"
                                        : e.eventPhase() == EventPhase::AtTarget ? "target"
                                                                                 : "bubble";
                    // A failed ASSERT returns from this lambda only, so the push is skipped and
                    // the order check after the dispatch fails as well.
                    ASSERT_EQ(e.currentTarget(), n);
                    order.push_back(n->name + ":" + phase + (capture ? "(c)" : ""));
                },
                capture);
        }
    }
    platform::KeyboardEvent bubbling("press", 65);
    leaf.dispatchEvent(bubbling);
    EXPECT_EQ(bubbling.target(), &leaf);
    // Six listeners give five entries: the capture listener on leaf stays silent, because at the
    // target only the normal one runs.
    EXPECT_EQ(order, (std::vector<std::string>{"root:capture(c)", "mid:capture(c)", "leaf:target",
                                               "mid:bubble", "root:bubble"}));

    order.clear();
    Event flat("press", false);
    // Without bubbling the way down through root and mid still happens; only the way back up is
    // missing.
    leaf.dispatchEvent(flat);
    EXPECT_EQ(order, (std::vector<std::string>{"root:capture(c)", "mid:capture(c)", "leaf:target"}));
}

TEST(EventDispatcher, StopPropagationFinishesCurrentObjectOnly) {
    struct Case {
        const char* name;
        bool immediate;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"stopPropagation", false, {"leaf:100", "leaf:0"}},
        {"stopImmediatePropagation", true, {"leaf:100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node root("root"), leaf("leaf", &root);
        std::vector<std::string> order;
        leaf.addEventListener(
            "k",
            [&](Event& e) {
                order.push_back("leaf:100");
                if (c.immediate)
                    e.stopImmediatePropagation();
                else
                    e.stopPropagation();
            },
            false, 100);
        // This lower-priority listener on the same object tells the two cases apart: it still runs
        // after stopPropagation but not after stopImmediatePropagation. The root must stay silent
        // in both.
        leaf.addEventListener("k", [&](Event&) { order.push_back("leaf:0"); });
        root.addEventListener("k", [&](Event&) { order.push_back("root:0"); });
        Event e("k", true);
        leaf.dispatchEvent(e);
        EXPECT_EQ(order, c.expected);
        // The same event object can be dispatched again and starts unstopped.
        order.clear();
        // With the leaf's listeners gone nothing stops the event again, so "root:0" appears only
        // if the stop flags were cleared for the new dispatch.
        leaf.removeAllEventListeners();
        leaf.dispatchEvent(e);
        EXPECT_EQ(order, (std::vector<std::string>{"root:0"}));
    }
}

TEST(EventDispatcher, TypedListenerSkipsOtherEventClasses) {
    EventDispatcher d;
    std::vector<int> codes;
    d.on<platform::KeyboardEvent>("keyDown", [&](platform::KeyboardEvent& k) { codes.push_back(k.keyCode); });
    platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, 38);
    Event plain("keyDown");
    d.dispatchEvent(key);
    // Both events carry the same type name, but this one is not a KeyboardEvent, so the typed
    // listener is skipped and 38 remains the only code.
    d.dispatchEvent(plain);
    EXPECT_EQ(codes, (std::vector<int>{38}));
}

TEST(EventDispatcher, DispatcherDestroyedByItsOwnListenerStaysAliveUntilDone) {
    auto d = std::make_shared<EventDispatcher>();
    // Watches the dispatcher without owning it, which leaves d as the sole owner until the
    // dispatch.
    std::weak_ptr<EventDispatcher> weak = d;
    int after = 0;
    // Captured by reference so that the reset drops the test's own pointer; a copy would make the
    // dispatcher own itself through its listener.
    d->addEventListener("x", [&](Event&) { d.reset(); });
    d->addEventListener("x", [&](Event&) { ++after; });
    Event e("x");
    // The pointer returned by lock() is a temporary that lives to the end of this statement, so it
    // keeps the dispatcher alive for the whole call after d is reset.
    weak.lock()->dispatchEvent(e);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(weak.expired());
}
