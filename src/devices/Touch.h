// The touch hub: the stage's touch events become touch points, one per finger, each event passed on
// to the hub's listeners and then to its point's. On the development platform the mouse acts as
// touch 0, so the touch controls play with a mouse.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/TouchPoint.h"
#include "platform/EventDispatcher.h"

namespace platform {
class MouseEvent;
class Stage;
class TouchEvent;
} // namespace platform

class Touch {
  public:
    Touch() = delete;

    static inline std::shared_ptr<platform::EventDispatcher> dispatcher;
    static inline std::map<int32_t, std::shared_ptr<TouchPoint>> points;
    static inline std::vector<std::shared_ptr<TouchPoint>> stack;
    // Only touch 0 (the mouse's) counts on the development platform.
    static inline bool devPlatform = false;
    // The display object the last passed-on event was fired at (the hub re-targets the event).
    static inline platform::EventDispatcher* lastTarget = nullptr;

    // dev: the development platform (touch listeners and mouse emulation); mobile: touch listeners
    // only; neither: the hub exists and stays empty. touchScreen: a desktop whose screen takes
    // touches, which are listened to as on mobile platforms.
    static void init(const std::shared_ptr<platform::Stage>& stage, bool dev, bool mobile,
                     bool touchScreen = false);
    static void bindTouchEventListeners();
    static void emulateTouchEventsWithMouse();

    // The point of an id that is down, with its offset back to zero; null when the id is not down.
    static std::shared_ptr<TouchPoint> get(int32_t id);
    static bool isDown() { return !stack.empty(); }
    static std::shared_ptr<TouchPoint> get_latest() { return stack.empty() ? nullptr : stack.back(); }
    static int32_t getIndex(int32_t id);

    static platform::ListenerToken addEventListener(const std::string& type,
                                                    platform::ListenerFunction listener);
    static bool removeEventListener(platform::ListenerToken token);

    static void onTouchBegin(platform::TouchEvent& event);
    static void onTouchEnd(platform::TouchEvent& event);
    static void passTouchEvent(platform::TouchEvent& event);
    static void dispatchTouchEvent(platform::MouseEvent& event);
    static void dispatchTouchEventIfMouseDown(platform::MouseEvent& event);
    static std::optional<std::string> touchEventType(const std::string& mouseType);

    // Unbinds from the stage and forgets every point (tests).
    static void reset();

  private:
    static inline std::shared_ptr<platform::Stage> stage_;
    static inline std::vector<platform::ListenerToken> tokens_;
    static bool filtered(const platform::TouchEvent& event);
};
