// The mode current whenever the player may act and no gesture is under way: keys become input codes
// (after the title, the menu key and the overshoot helper have had their say), and a touch begin
// picks the preview mode that follows the finger. Key releases and touch ends let go of a hug and
// take back a step that has only just begun.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "input/InputMode.h"
#include "platform/EventDispatcher.h"

class Level;

namespace platform {
class DisplayObject;
class KeyboardEvent;
class TouchEvent;
} // namespace platform

namespace input {

class AwaitingInput : public InputMode {
  public:
    explicit AwaitingInput(Overworld& overworld) : InputMode(overworld) {}
    ~AwaitingInput() override;

    // The game view: a touch that began on another display object (a HUD button) is not the world's.
    // Unset, every touch is.
    static inline platform::EventDispatcher* gameView = nullptr;
    static bool onGameView(platform::EventDispatcher* target);

    void activate() override;
    void deactivate() override;
    virtual void onTouchBegin(platform::TouchEvent& event);
    virtual void onTouchEnd(platform::TouchEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual void onKeyUp(platform::KeyboardEvent& event);

    // Takes back the step the player has just begun (the world then takes its next input); false
    // when the step is too far along, or is a step onto or off an open entrance or the exit.
    virtual bool cancelCurrentMove();

    // The input code of a key (37 to 40 the directions, 90 undo, 82 reset); 0 for none.
    static int32_t codeOf(int32_t keyCode, bool oneButton);

  private:
    // The picture the thought bubble shows, or null.
    static std::shared_ptr<platform::DisplayObject> bubbleImage();
    // The title goes: the bubble at once, the HUD shows when it should, the camera frames the player.
    void dismissTitle();
    // The overshoot helper may take back the step under way: a held walk (or a longer input) has
    // just begun it and nothing waits behind it.
    bool stepJustBegun() const;
    // The level whose grid holds the player (it runs the hug).
    Level* playerLevel() const;
    platform::ListenerToken touchBegin_, touchEnd_, keyDown_, keyUp_;
};

} // namespace input
