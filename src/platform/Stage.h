// The root of the display list: its size is the window's drawable size in pixels. It turns the
// back end's input into display-list events (keys to the focus, mouse and touch to the object under
// the pointer) and broadcasts enter-frame, children first and itself last. The tween engine is
// stepped by its own enter-frame listener at priority 0, added when the stage is made (so
// removeAllEventListeners on the stage stops the tweens too).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/DisplayObjectContainer.h"
#include "platform/JoystickEvent.h"
#include "platform/StageDisplayState.h"
#include "platform/StageHost.h"

namespace platform {

class Stage : public DisplayObjectContainer {
  public:
    Stage(int width, int height, std::uint32_t color = 0xFFFFFF);
    ~Stage() override;

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

    StageDisplayState displayState() const { return displayState_; }
    // Asks the window to change; the resize follows from the window.
    void setDisplayState(StageDisplayState state);

    // Where key events go (the stage itself when none or when it has left the stage).
    std::shared_ptr<DisplayObject> focus() const;
    void setFocus(const std::shared_ptr<DisplayObject>& object);

    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    // The topmost mouse-enabled object at a stage point (the stage when nothing else is there).
    DisplayObject* hitObject(double stageX, double stageY);

    // --- Input from the back ends (tests call these on the headless one) ---
    // A new size; sends "resize" when it changed.
    void resize(int width, int height);
    void keyDown(int keyCode, std::uint32_t charCode = 0, bool alt = false, bool ctrl = false,
                 bool shift = false, bool repeat = false);
    void keyUp(int keyCode, std::uint32_t charCode = 0, bool alt = false, bool ctrl = false,
               bool shift = false);
    // button 0 = left, 1 = middle, 2 = right.
    void mouseDown(double x, double y, int button = 0, bool alt = false, bool ctrl = false,
                   bool shift = false);
    void mouseUp(double x, double y, int button = 0, bool alt = false, bool ctrl = false, bool shift = false);
    void mouseMove(double x, double y, bool buttonDown = false);
    void mouseWheel(double x, double y, int delta);
    // type is TouchEvent::TOUCH_BEGIN, TOUCH_MOVE or TOUCH_END.
    void touch(const std::string& type, int touchPointID, double x, double y, bool primary = true);
    void joystick(JoystickEvent& event) { dispatchEvent(event); }
    // Window focus: activate + focusIn, or deactivate + focusOut.
    void windowFocus(bool gained);
    // Sends enter-frame to every display object on the stage, children first, the stage last.
    void enterFrame();

    void setHost(StageHost* host) { host_ = host; }
    // The mouse is over a sprite in button mode that wants the hand cursor.
    bool handCursor() const { return handCursor_; }
    // Internal: records the state once the window has applied it.
    void setDisplayStateApplied(StageDisplayState state) { displayState_ = state; }

  private:
    void broadcast(const std::string& type);
    void sendTouch(DisplayObject* target, const char* type, int touchPointID, double x, double y,
                   bool primary);

    int width_;
    int height_;
    std::uint32_t color_;
    StageDisplayState displayState_ = StageDisplayState::NORMAL;
    std::weak_ptr<DisplayObject> focus_;
    double mouseX_ = 0;
    double mouseY_ = 0;
    std::weak_ptr<DisplayObject> mouseDownTarget_;
    std::weak_ptr<DisplayObject> hoverTarget_;
    bool hoverOnStage_ = false;
    // The object under each finger that is down, for its touchOut and touchOver; null for the stage.
    std::map<int, std::weak_ptr<DisplayObject>> touchOver_;
    StageHost* host_ = nullptr;
    bool handCursor_ = false;
};

} // namespace platform
