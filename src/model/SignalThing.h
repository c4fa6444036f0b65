// A signal without arguments: listeners run in the order they were added; a listener added during
// a dispatch runs in that dispatch, one removed before it is reached does not.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class SignalThing {
  public:
    using Listener = std::function<void()>;
    using Token = std::uint64_t;

    // Appends a listener; the token removes it again.
    Token add(Listener listener) {
        Token token = ++lastToken_;
        listeners_.push_back({token, std::move(listener)});
        return token;
    }

    // Empties the listener's slot; the list keeps its length until the next dispatch ends.
    void remove(Token token) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (it->token == token) {
                it->token = 0;
                it->listener = nullptr;
            }
        }
    }

    void dispatch() {
        ++depth_;
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].token == 0) continue;
            Listener listener = listeners_[i].listener; // the slot may be emptied while it runs
            listener();
        }
        if (--depth_ == 0) {
            std::erase_if(listeners_, [](const Slot& s) { return s.token == 0; });
        }
    }

    std::size_t size() const {
        std::size_t n = 0;
        for (const Slot& s : listeners_)
            n += s.token != 0;
        return n;
    }

  private:
    struct Slot {
        Token token;
        Listener listener;
    };
    std::vector<Slot> listeners_;
    Token lastToken_ = 0;
    int depth_ = 0;
};
