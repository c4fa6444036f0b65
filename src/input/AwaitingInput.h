// The mode current whenever the player may act and no gesture is under way: keys become input codes,
// and a touch begin picks the preview mode that follows the finger.
#pragma once

#include <cstdint>
#include <memory>

#include "input/InputMode.h"
#include "platform/EventDispatcher.h"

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

    // The input code of a key (37 to 40 the directions, 90 undo, 82 reset); 0 for none.
    static int32_t codeOf(int32_t keyCode, bool oneButton);

  private:
    // The picture the thought bubble shows, or null.
    static std::shared_ptr<platform::DisplayObject> bubbleImage();
    platform::ListenerToken touchBegin_, touchEnd_, keyDown_, keyUp_;
};

} // namespace input
