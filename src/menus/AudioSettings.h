// The settings submenu: music and sound volumes, window or full screen, and clearing progress.
#pragma once

#include <memory>

#include "menus/Submenu.h"
#include "menus/VolumeControl.h"

namespace menus {

class AudioSettings : public Submenu {
  public:
    explicit AudioSettings(Menu& menu);

    std::shared_ptr<Bubble> clearProgress;
    std::shared_ptr<Bubble> fullscreen;
    std::shared_ptr<VolumeControl> music;
    std::shared_ptr<VolumeControl> sounds;

    bool click() override;
    void onResize(platform::Event* event = nullptr) override;
    // The window-mode option names the mode the game is in now.
    virtual void updateFullscreenButtonState();
};

} // namespace menus
