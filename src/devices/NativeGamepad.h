// The gamepad fed by the platform's controller events: native button ids and hat positions mapped
// to the pad's controls, every device driving stick 0.
#pragma once

#include <optional>

#include "devices/Gamepad.h"

namespace platform {
class JoystickEvent;
}

// Keeps only the hat's direction itself; the stick's state, the key codes and the dispatch stay in
// Gamepad, which the handlers here call.
class NativeGamepad : public Gamepad {
  public:
    // Ids compared with event.id. Those used as case labels in getButtonForId must stay distinct.
    static constexpr int32_t A = 0;
    static constexpr int32_t B = 1;
    static constexpr int32_t X = 2;
    static constexpr int32_t Y = 3;
    static constexpr int32_t LB = 4;
    static constexpr int32_t RB = 5;
    static constexpr int32_t BACK = 9;
    static constexpr int32_t START = 8;
    static constexpr int32_t LEFT_STICK_CLICK = 6;
    static constexpr int32_t RIGHT_STICK_CLICK = 7;
    // A d-pad may report as these buttons or as a hat; both lead to the same Up, Down, Left and
    // Right.
    static constexpr int32_t DPAD_UP = 11;
    static constexpr int32_t DPAD_DOWN = 12;
    static constexpr int32_t DPAD_LEFT = 13;
    static constexpr int32_t DPAD_RIGHT = 14;

    explicit NativeGamepad(const std::shared_ptr<platform::Stage>& stage);

    // Direction held on the hat, empty when there is none. Change it through set_hat, since a
    // plain assignment would leave the old direction's key down.
    std::optional<GamepadButton> hat;

    virtual void onJoystickAxisMove(platform::JoystickEvent& event);
    virtual void onJoystickHatMove(platform::JoystickEvent& event);
    virtual void onJoystickButtonChange(platform::JoystickEvent& event);
    virtual std::optional<GamepadButton> getButtonForId(int32_t id);
    virtual std::optional<GamepadButton> getButtonForHat(int32_t x, int32_t y);
    virtual std::optional<GamepadButton> set_hat(std::optional<GamepadButton> value);
};
