// Listener bookkeeping and dispatch of the per-frame signal.
#include "model/SignalThing.h"

namespace {
// Keys made by `add` point here, so they never equal a key built from a real object.
const char freshKeys = 0;
} // namespace

SignalThing::Key SignalThing::add(Listener listener) {
    return add(Key{&freshKeys, nextTag++}, std::move(listener));
}

SignalThing::Key SignalThing::add(Key key, Listener listener) {
    listeners.push_back(Slot{key, std::make_shared<const Listener>(std::move(listener))});
    return key;
}

bool SignalThing::has(const Key& key) const {
    for (const Slot& slot : listeners)
        if (slot.call && slot.key == key) return true;
    return false;
}

void SignalThing::remove(const Key& key) {
    for (size_t i = listeners.size(); i-- > 0;)
        if (listeners[i].call && listeners[i].key == key) listeners[i].call.reset();
}

void SignalThing::dispatch() {
    ++dispatching;
    try {
        // The length is read again before every slot, so listeners added meanwhile run too; the
        // function is held while it runs, since it may remove itself or add others.
        for (size_t i = 0; i < listeners.size(); ++i) {
            std::shared_ptr<const Listener> call = listeners[i].call;
            if (call) (*call)();
        }
    } catch (...) {
        --dispatching;
        throw;
    }
    --dispatching;
    // A dispatch from inside a listener leaves the compaction to the outermost one, so the outer loop
    // never skips a slot.
    if (dispatching == 0) clean();
}

void SignalThing::clean() {
    if (dispatching > 0) return;
    std::erase_if(listeners, [](const Slot& slot) { return !slot.call; });
}
