// A minimal signal: listeners called in order, without arguments, on each dispatch. A listener may add
// or remove listeners, itself included, while a dispatch runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SignalThing {
  public:
    using Listener = std::function<void()>;

    // Identifies a listener for `has` and `remove`. `add` without a key makes a fresh one; an owner
    // that adds one of its methods passes {object, tag} so it can remove it later by the same pair.
    struct Key {
        const void* object = nullptr;
        uintptr_t tag = 0;
        bool operator==(const Key&) const = default;
    };

    SignalThing() = default;
    SignalThing(const SignalThing&) = delete;
    SignalThing& operator=(const SignalThing&) = delete;

    // Appends a listener; no duplicate test. Returns the key that removes it.
    Key add(Listener listener);
    Key add(Key key, Listener listener);
    bool has(const Key& key) const;
    // Empties every slot holding the key; the slots are dropped by the next `clean` or dispatch.
    void remove(const Key& key);
    // Calls the listeners present when their turn comes, including ones added during this dispatch,
    // then drops emptied slots. A listener's failure leaves at once, without the clean.
    void dispatch();
    void clean();
    // Slots, emptied ones included.
    int32_t get_length() const { return static_cast<int32_t>(listeners.size()); }

  private:
    struct Slot {
        Key key;
        std::shared_ptr<const Listener> call; // null once removed
    };
    std::vector<Slot> listeners;
    uintptr_t nextTag = 1;
    int dispatching = 0;
};
