// A gamepad as the keyboard: its stick (with dead zones and hysteresis) and buttons become key
// presses dispatched on the stage, so every keyboard consumer plays with it unchanged. `active`
// says whether the last input came from the pad, which the HUD shows with pad pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "devices/GamepadButton.h"
#include "devices/GamepadPrompts.h"
#include "platform/EventDispatcher.h"

namespace platform {
class KeyboardEvent;
class Stage;
} // namespace platform

class Gamepad {
  public:
    // The single gamepad, made by init; null before.
    static inline std::shared_ptr<Gamepad> gamepad;
    static inline bool active = false;
    // Where the prompts learn which input was used last; set once by the shell at start-up. A pad
    // or a key that needs them before then throws.
    static void setPrompts(GamepadPrompts* prompts) { prompts_ = prompts; }
    static GamepadPrompts* prompts() { return prompts_; }
    static GamepadPrompts& connectedPrompts();

    // Makes the native gamepad on the stage once; later calls keep the first.
    static void init(const std::shared_ptr<platform::Stage>& stage);
    // Drops the gamepad and its listeners and clears the flag (tests).
    static void reset();

    explicit Gamepad(const std::shared_ptr<platform::Stage>& stage);
    virtual ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    std::vector<int32_t> stickDirections{0, 0};
    std::vector<bool> stickHigh{false, false};
    bool inControlChangeListener = false;

    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual void dispatchKeyboardEvent(bool down, int32_t keyCode);
    virtual void changeButtonState(GamepadButton button, bool down);
    virtual int32_t getKeyCodeForButton(GamepadButton button);
    virtual void changeStickState(int32_t stick, double x, double y);
    virtual int32_t getDirection(int32_t stick, double x, double y);

  protected:
    std::weak_ptr<platform::Stage> stage_;
    std::vector<platform::ListenerToken> tokens_;

  private:
    static inline GamepadPrompts* prompts_ = nullptr;
    int32_t held(int32_t stick) const;
    bool high(int32_t stick) const;
};
