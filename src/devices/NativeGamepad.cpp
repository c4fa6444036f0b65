// The platform's controller events into the pad's controls: buttons by native id, the d-pad hat by
// position, the stick by its x and y.
#include "devices/NativeGamepad.h"

#include "platform/JoystickEvent.h"
#include "platform/Stage.h"

// Translates the stage's JoystickEvents into the base class's terms. Axis moves go to
// changeStickState as stick 0, button events pass through getButtonForId to changeButtonState, and
// hat positions pass through getButtonForHat to set_hat, which remembers the held direction. The
// tokens join the base class's list, so ~Gamepad removes these listeners too; that matters because
// their callbacks capture this.
NativeGamepad::NativeGamepad(const std::shared_ptr<platform::Stage>& stage) : Gamepad(stage) {
    if (!stage) return;
    using platform::JoystickEvent;
    tokens_.push_back(stage->on<JoystickEvent>(JoystickEvent::AXIS_MOVE,
                                               [this](JoystickEvent& e) { onJoystickAxisMove(e); }));
    tokens_.push_back(stage->on<JoystickEvent>(JoystickEvent::BUTTON_DOWN,
                                               [this](JoystickEvent& e) { onJoystickButtonChange(e); }));
    tokens_.push_back(stage->on<JoystickEvent>(JoystickEvent::BUTTON_UP,
                                               [this](JoystickEvent& e) { onJoystickButtonChange(e); }));
    tokens_.push_back(stage->on<JoystickEvent>(JoystickEvent::HAT_MOVE,
                                               [this](JoystickEvent& e) { onJoystickHatMove(e); }));
}

void NativeGamepad::onJoystickAxisMove(platform::JoystickEvent& event) {
    changeStickState(0, event.x, event.y);
}

void NativeGamepad::onJoystickHatMove(platform::JoystickEvent& event) {
    set_hat(getButtonForHat(static_cast<int32_t>(event.x), static_cast<int32_t>(event.y)));
}

void NativeGamepad::onJoystickButtonChange(platform::JoystickEvent& event) {
    // One handler serves both button events, and the type tells down from up. An id without a case
    // in getButtonForId gives no button and is ignored.
    if (auto button = getButtonForId(event.id))
        changeButtonState(*button, event.type() == platform::JoystickEvent::BUTTON_DOWN);
}

std::optional<GamepadButton> NativeGamepad::getButtonForId(int32_t id) {
    switch (id) {
    case A:
        return GamepadButton::A;
    case B:
        return GamepadButton::B;
    case X:
        return GamepadButton::X;
    case Y:
        return GamepadButton::Y;
    case LB:
        return GamepadButton::LB;
    case RB:
        return GamepadButton::RB;
    case BACK:
        return GamepadButton::Back;
    case START:
        return GamepadButton::Start;
    case DPAD_UP:
        return GamepadButton::Up;
    case DPAD_DOWN:
        return GamepadButton::Down;
    case DPAD_LEFT:
        return GamepadButton::Left;
    case DPAD_RIGHT:
        return GamepadButton::Right;
    default:
        return std::nullopt;
    }
}

std::optional<GamepadButton> NativeGamepad::getButtonForHat(int32_t x, int32_t y) {
    if (x == 0 && y == -1) return GamepadButton::Up;
    if (x == 0 && y == 1) return GamepadButton::Down;
    if (x == -1 && y == 0) return GamepadButton::Left;
    if (x == 1 && y == 0) return GamepadButton::Right;
    // The centre and the diagonals count as no direction, so rolling the hat from (0, -1) to (1,
    // -1) releases Up.
    return std::nullopt;
}

std::optional<GamepadButton> NativeGamepad::set_hat(std::optional<GamepadButton> value) {
    // A repeated position must send nothing, or each repeat would let the key go and press it
    // again.
    if (value == hat) return value;
    // Release comes before press: from Up to Right this sends key-up 38, then key-down 39. hat
    // changes between the two, so listeners of the release still see the old direction.
    if (hat) changeButtonState(*hat, false);
    hat = value;
    if (value) changeButtonState(*value, true);
    return value;
}
