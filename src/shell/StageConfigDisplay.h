// The settings' window side on the real stage: full screen, the stage size, window resizes, and
// the stage's resize and focus events.
#pragma once

#include <memory>
#include <vector>

#include "platform/EventDispatcher.h"
#include "storage/ConfigDisplay.h"

namespace platform {
class Application;
}

class StageConfigDisplay : public ConfigDisplay {
  public:
    explicit StageConfigDisplay(platform::Application& app) : app_(app) {}
    ~StageConfigDisplay() override;

    void setDisplayState(StageDisplayState state) override;
    int stageWidth() const override;
    int stageHeight() const override;
    // Ignored unless 0 < size <= the display's size: a damaged settings file never makes a window
    // nobody can see or reach.
    void resizeWindow(int width, int height) override;
    std::optional<std::pair<int, int>> windowPosition() const override;
    void moveWindow(int x, int y) override;
    void listen(std::function<void()> onResize, std::function<void()> onFocusIn,
                std::function<void()> onMove) override;

  private:
    platform::Application& app_;
    std::vector<platform::ListenerToken> tokens_;
};
