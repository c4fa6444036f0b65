// The keyboard as game code polls it: which keys are held and since when, which went down or up
// during this display frame, and named groups of keys. It listens to the stage, ignores the
// system's key repeat, passes every accepted event on to its own listeners, and forgets the
// frame's presses and releases last in every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/EventDispatcher.h"

namespace platform {
class Event;
class KeyboardEvent;
class Stage;
} // namespace platform

class Keys {
  public:
    Keys() = delete;

    // Carries the accepted key events to the listeners of Keys.
    static inline std::shared_ptr<platform::EventDispatcher> dispatcher;
    // False while a change of the held keys has not been reported by changed().
    static inline bool checked = false;
    // Codes that went down during this frame.
    static inline std::unordered_map<int32_t, bool> _pressed;
    // Codes that went up during this frame.
    static inline std::unordered_map<int32_t, bool> _released;
    // Held codes with the time of their key-down in seconds (always > 0).
    static inline std::unordered_map<int32_t, double> _down;
    // Named groups of key codes; usable before init.
    static inline std::unordered_map<std::string, std::vector<int32_t>> names;

    // Listens to the stage's key events, and to its enter-frame at priority -1000 so the frame's
    // presses are forgotten after every other listener of the frame has seen them. Defines
    // "undo" as Z, U and Backspace.
    static void init(const std::shared_ptr<platform::Stage>& stage);
    static void define(const std::string& name, std::vector<int32_t> codes);

    // With a code: whether it went down this frame or is held. Otherwise whether any code of the
    // named group is. Throws "Need to pass either int or String to Keys.get()" with neither, and
    // name + " has not been defined" for an unknown group.
    static bool get(std::optional<int32_t> code, std::optional<std::string> name = std::nullopt);
    static bool get(const std::string& name) { return get(std::nullopt, name); }
    static bool pressed(int32_t code);
    static bool released(int32_t code);
    // When the held key went down, or 0 when it is not held.
    static double time(int32_t code);
    // Of the listed codes that are held, the one pressed last; 0 when none is. Ties go to the
    // code listed first.
    static int32_t latest(const std::vector<int32_t>& codes);
    // True exactly once after each change of the held keys.
    static bool changed();

    static platform::ListenerToken addEventListener(const std::string& type,
                                                    platform::ListenerFunction listener,
                                                    bool useCapture = false, int priority = 0);
    static platform::ListenerToken addEventListener(const std::string& type,
                                                    const platform::Listener& listener,
                                                    bool useCapture = false, int priority = 0);
    static bool removeEventListener(platform::ListenerToken token);
    static bool removeEventListener(const std::string& type, const platform::Listener& listener,
                                    bool useCapture = false);

    static void onStageKeyDown(platform::KeyboardEvent& event);
    static void onStageKeyUp(platform::KeyboardEvent& event);
    static void onEnterFrame(platform::Event& event);
    // The window lost the keyboard: a key let go meanwhile never sends its key-up, so every held
    // key counts as released now (no events are sent) and nothing keeps the player walking.
    static void onDeactivate(platform::Event& event);

    // Removes the stage listeners and forgets every key, group and listener (tests).
    static void reset();

  private:
    // Increasing positive press times, so the order of presses survives a coarse clock.
    static double stamp();
    static void forward(platform::KeyboardEvent& event);
    // Removes the stage listeners of an earlier init.
    static void detach();

    static inline std::weak_ptr<platform::Stage> stage_;
    static inline std::vector<platform::ListenerToken> stageTokens_;
    static inline double lastStamp_ = 0;
};
