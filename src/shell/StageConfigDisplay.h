// The settings' window side on the running application's stage: full screen, the stage size,
// window resizes, and the stage's resize and focus events. Connected once at start-up
// (GameHooks::install); it acts on whichever application is running and throws when none is.
#pragma once

#include <memory>
#include <vector>

#include "platform/EventDispatcher.h"
#include "storage/ConfigDisplay.h"

namespace platform {
class Application;
class Stage;
} // namespace platform

class StageConfigDisplay : public ConfigDisplay {
  public:
    StageConfigDisplay() = default;
    ~StageConfigDisplay() override;
    StageConfigDisplay(const StageConfigDisplay&) = delete;
    StageConfigDisplay& operator=(const StageConfigDisplay&) = delete;

    void setDisplayState(StageDisplayState state) override;
    int stageWidth() const override;
    int stageHeight() const override;
    // Ignored unless 0 < size <= the display's size: a damaged settings file never makes a window
    // nobody can see or reach.
    void resizeWindow(int width, int height) override;
    // Listens on the running stage, in place of any stage listened to before.
    void listen(std::function<void()> onResize, std::function<void()> onFocusIn) override;

  private:
    static platform::Application& app();
    void stopListening();

    std::weak_ptr<platform::Stage> listened_;
    std::vector<platform::ListenerToken> tokens_;
};
