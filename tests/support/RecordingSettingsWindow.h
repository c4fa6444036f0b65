// The window and the sound libraries the settings act on, as a test sees them: a stage of a set size
// that records every display state, window resize and volume it is given and keeps the settings'
// listeners for the test to call.
//   testsupport::RecordingSettingsWindow window;
//   window.connect();
//   Config::init();
//   window.display->onResize();
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "storage/Config.h"
#include "storage/ConfigDisplay.h"
#include "storage/ConfigVolumes.h"

namespace testsupport {

class RecordingSettingsDisplay final : public ConfigDisplay {
  public:
    void setDisplayState(StageDisplayState state) override { states.push_back(state); }
    int stageWidth() const override { return width; }
    int stageHeight() const override { return height; }
    void resizeWindow(int w, int h) override { resizes.emplace_back(w, h); }
    void listen(std::function<void()> resize, std::function<void()> focus) override {
        onResize = std::move(resize);
        onFocusIn = std::move(focus);
    }

    std::vector<StageDisplayState> states;
    std::vector<std::pair<int, int>> resizes;
    std::function<void()> onResize;
    std::function<void()> onFocusIn;
    int width = 800;
    int height = 600;
};

class RecordingSettingsVolumes final : public ConfigVolumes {
  public:
    void setMusicVolume(double v) override { music.push_back(v); }
    void setSoundVolume(double v) override { sounds.push_back(v); }

    std::vector<double> music;
    std::vector<double> sounds;
};

struct RecordingSettingsWindow {
    std::shared_ptr<RecordingSettingsDisplay> display = std::make_shared<RecordingSettingsDisplay>();
    std::shared_ptr<RecordingSettingsVolumes> volumes = std::make_shared<RecordingSettingsVolumes>();

    // Connects both as the settings' window and volumes (again after Config::resetForTests).
    void connect() const {
        Config::setDisplay(display);
        Config::setVolumes(volumes);
    }
};

} // namespace testsupport
