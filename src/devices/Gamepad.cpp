// The pad's stick and buttons turned into key presses on the stage, and the flag that follows
// whichever of pad and keyboard was used last.
#include "devices/Gamepad.h"

#include <cmath>

#include "devices/NativeGamepad.h"
#include "platform/Error.h"
#include "platform/KeyboardEvent.h"
#include "platform/Stage.h"

// Turns stick tilts and button changes into KeyboardEvents dispatched on the stage, so pad input
// takes the same route as real keys. Stick samples go from changeStickState through getDirection,
// button changes through getKeyCodeForButton, and both end in dispatchKeyboardEvent, which sets
// the shared active flag and tells the prompts. The object also listens for the stage's key-downs,
// and a listed key turns active off again. The prompts must be set before the first such key or
// pad press, because connectedPrompts throws otherwise.
void Gamepad::init(const std::shared_ptr<platform::Stage>& stage) {
    if (!gamepad) gamepad = std::make_shared<NativeGamepad>(stage);
}

GamepadPrompts& Gamepad::connectedPrompts() {
    if (!prompts_) throw platform::Error("The gamepad's prompts are not connected");
    return *prompts_;
}

void Gamepad::reset() {
    gamepad.reset();
    active = false;
    prompts_ = nullptr;
}

Gamepad::Gamepad(const std::shared_ptr<platform::Stage>& stage) : stage_(stage) {
    if (stage)
        tokens_.push_back(stage->on<platform::KeyboardEvent>(
            platform::KeyboardEvent::KEY_DOWN, [this](platform::KeyboardEvent& e) { onKeyDown(e); }));
}

Gamepad::~Gamepad() {
    if (auto stage = stage_.lock())
        for (auto& t : tokens_)
            stage->removeEventListener(t);
}

void Gamepad::onKeyDown(platform::KeyboardEvent& event) {
    // The keys dispatched by dispatchKeyboardEvent reach this listener too. Without the return,
    // the pad's A, sent as 13, would clear the active flag that was just set for it.
    if (inControlChangeListener) return;
    switch (event.keyCode) {
    case 8:
    case 13:
    case 27:
    case 32:
    case 37:
    case 38:
    case 39:
    case 40:
    case 65:
    case 68:
    case 82:
    case 83:
    case 85:
    case 87:
    case 90:
        active = false;
        connectedPrompts().showGamepadPrompts(false, false);
        break;
    default:
        break;
    }
}

void Gamepad::dispatchKeyboardEvent(bool down, int32_t keyCode) {
    // Set before the dispatch, so listeners that run during it already read the pad as the last
    // input.
    active = true;
    inControlChangeListener = true;
    platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                              keyCode, 0);
    if (auto stage = stage_.lock()) stage->dispatchEvent(e);
    inControlChangeListener = false;
    connectedPrompts().showGamepadPrompts(active, true);
}

void Gamepad::changeButtonState(GamepadButton button, bool down) {
    const int32_t code = getKeyCodeForButton(button);
    if (code == -1) return;
    dispatchKeyboardEvent(down, code);
}

int32_t Gamepad::getKeyCodeForButton(GamepadButton button) {
    switch (button) {
    case GamepadButton::A:
        return 13;
    case GamepadButton::B:
        return 90;
    case GamepadButton::Y:
        return 82;
    case GamepadButton::LB:
        return 188;
    case GamepadButton::RB:
        return 190;
    case GamepadButton::Back:
        return 27;
    case GamepadButton::Up:
        return 38;
    case GamepadButton::Down:
        return 40;
    case GamepadButton::Left:
        return 37;
    case GamepadButton::Right:
        return 39;
    case GamepadButton::X:
    case GamepadButton::Start:
        break;
    }
    // X and Start have no key; changeButtonState drops the -1, so they leave active and the
    // prompts as they were.
    return -1;
}

int32_t Gamepad::held(int32_t stick) const {
    return stick >= 0 && static_cast<size_t>(stick) < stickDirections.size() ? stickDirections[stick] : 0;
}

bool Gamepad::high(int32_t stick) const {
    return stick >= 0 && static_cast<size_t>(stick) < stickHigh.size() && stickHigh[stick];
}

void Gamepad::changeStickState(int32_t stick, double x, double y) {
    if (stick < 0) return;
    const int32_t direction = getDirection(stick, x, y);
    const int32_t old = held(stick);
    if (direction == old) return;
    // The old key goes up before the new one goes down, so one stick never holds two keys: turning
    // from right to up sends key-up 39, then key-down 38.
    if (old != 0) dispatchKeyboardEvent(false, old);
    if (direction != 0) dispatchKeyboardEvent(true, direction);
    if (stickDirections.size() <= static_cast<size_t>(stick)) stickDirections.resize(stick + 1, 0);
    stickDirections[stick] = direction;
}

int32_t Gamepad::getDirection(int32_t stick, double x, double y) {
    if (stick < 0) return 0;
    const int32_t h = held(stick);
    const bool wasHigh = high(stick);
    auto setHigh = [&](bool v) {
        if (stickHigh.size() <= static_cast<size_t>(stick)) stickHigh.resize(stick + 1, false);
        stickHigh[stick] = v;
    };
    // Once pushed far, the stick must come nearly home before it presses a new key from a small tilt.
    const double press = wasHigh ? 0.5625 : 0.09;
    // The limits apply to the squared tilt, which saves a square root. Normally a key is pressed
    // beyond a tilt of 0.3 and held down to 0.25; after a far push these become 0.75 and 0.7.
    const double hold = wasHigh ? 0.49 : 0.0625;
    const double m = x * x + y * y;
    if (m > press) {
        if (m > 0.64) setHigh(true);
        // A held key keeps its axis until the other one clearly takes over.
        const double ratio = h != 0 ? 1.5 : 1.0;
        // With 39 held, x = 0.5 and y = 0.6 keep 39, since 0.6 is not above 0.5 * 1.5 = 0.75; y =
        // 0.8 is, and gives 40. With nothing held, an exact diagonal presses no key.
        if (std::abs(x) > std::abs(y) * ratio) return x < 0 ? 37 : 39;
        if (std::abs(y) > std::abs(x) * ratio) return y < 0 ? 38 : 40;
        return h;
    }
    if (m <= 0.0625) setHigh(false);
    // Between the two limits a held key stays but no new one starts, so a tilt trembling around
    // one limit does not make the key flicker.
    return h != 0 && m > hold ? h : 0;
}
