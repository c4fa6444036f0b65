// The per-frame signal: order, duplicates, and listeners changing the list while it is dispatched.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/SignalThing.h"

// Checks that listeners run in the order they were added and that the list may change while it is
// running. Removing only empties a listener's slots, so has turns false at once while get_length
// still counts them, until clean or a dispatch that ends normally drops them. Listeners are found
// by a key of owner and tag, and add without a key makes a new one.
TEST(SignalThing, DuplicatesRunTwiceAndRemoveEmptiesBoth) {
    SignalThing signal;
    int calls = 0;
    const SignalThing::Key key{&calls, 1};
    signal.add(key, [&] { ++calls; });
    signal.add(key, [&] { ++calls; });
    signal.dispatch();
    EXPECT_EQ(calls, 2);
    signal.remove(key);
    EXPECT_FALSE(signal.has(key));
    EXPECT_EQ(signal.get_length(), 2);
    signal.dispatch();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(signal.get_length(), 0);
}

TEST(SignalThing, SameOwnerAndTagCountAsOneListener) {
    SignalThing signal;
    int owner = 0;
    signal.add({&owner, 7}, [] {});
    EXPECT_TRUE(signal.has(SignalThing::Key{&owner, 7}));
    EXPECT_FALSE(signal.has(SignalThing::Key{&owner, 8}));
    auto fresh = signal.add([] {});
    EXPECT_TRUE(signal.has(fresh));
    EXPECT_NE(fresh, signal.add([] {}));
}

TEST(SignalThing, ChangesDuringDispatch) {
    SignalThing signal;
    std::string log;
    // The lambdas capture these by reference because add returns a key only after its lambda
    // exists; the values are read during dispatch.
    SignalThing::Key a, b, c, self;
    a = signal.add([&] {
        log += "A";
        signal.remove(b);
        signal.add([&] { log += "D"; });
    });
    b = signal.add([&] { log += "B"; });
    self = signal.add([&] {
        log += "S";
        signal.remove(self);
    });
    c = signal.add([&] { log += "C"; });
    signal.dispatch();
    EXPECT_EQ(log, "ASCD");
    EXPECT_EQ(signal.get_length(), 3); // A, C and the added D; B and S dropped
    log.clear();
    signal.dispatch();
    // D joined during the first dispatch and already ran in it. A adds another on each run, so two
    // of them run now.
    EXPECT_EQ(log, "ACDD");
}

TEST(SignalThing, ManyAddsDuringDispatchAreSafe) {
    // Growing the list while a listener runs must not disturb the running listener.
    SignalThing signal;
    int added = 0;
    signal.add([&] {
        for (int i = 0; i < 100; ++i)
            signal.add([&] { ++added; });
    });
    signal.dispatch();
    EXPECT_EQ(added, 100);
}

TEST(SignalThing, FailingListenerStopsDispatchWithoutClean) {
    SignalThing signal;
    int after = 0;
    auto gone = signal.add([] {});
    signal.remove(gone);
    signal.add([] { throw std::runtime_error("boom"); });
    signal.add([&] { ++after; });
    EXPECT_THROW(signal.dispatch(), std::runtime_error);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(signal.get_length(), 3);
    signal.clean();
    EXPECT_EQ(signal.get_length(), 2);
}

TEST(SignalThing, NestedDispatchKeepsOuterLoopWhole) {
    SignalThing signal;
    std::string log;
    bool inner = false;
    SignalThing::Key first;
    first = signal.add([&] {
        log += "1";
        signal.remove(first);
        if (!inner) {
            inner = true;
            signal.dispatch();
        }
    });
    signal.add([&] { log += "2"; });
    signal.dispatch();
    // The inner dispatch must leave the emptied first slot in place. Dropping it would move the
    // second listener to index 0, and the outer loop, going on to index 1, would miss it and leave
    // the log at 12.
    EXPECT_EQ(log, "122");
    EXPECT_EQ(signal.get_length(), 1);
}
