// Where a change between the pad and the keyboard shows: the on-screen prompts with pad or key
// pictures. The shell hands the implementation to Gamepad::setPrompts at start-up.
#pragma once

class GamepadPrompts {
  public:
    // `gamepad`: whether the last input came from the pad. `fromPad`: the change came from the pad
    // itself (the prompts follow those only once the garden exists).
    virtual void showGamepadPrompts(bool gamepad, bool fromPad) = 0;

  protected:
    ~GamepadPrompts() = default;
};
