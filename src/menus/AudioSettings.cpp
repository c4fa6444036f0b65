// The settings submenu's options and what choosing each does.
#include "menus/AudioSettings.h"
#include "base/MainFlags.h"

#include "audio/Audio.h"
#include "base/Strings.h"
#include "menus/ClearProgressConfirmation.h"
#include "platform/Stage.h"
#include "storage/Config.h"

namespace menus {

// Offers the volumes, the window mode and the clearing of progress, with the window mode left out
// on mobile. The fullscreen bubble is built there all the same, because onResize() sets its text
// on mobile too. Choosing it only flips the config flag; its text follows the stage's display
// state when a resize arrives.
AudioSettings::AudioSettings(Menu& parentMenu) : Submenu(parentMenu) {
    clearProgress = std::make_shared<Bubble>();
    fullscreen = std::make_shared<Bubble>();
    music = std::make_shared<VolumeControl>(Audio::music, Strings::get("music"));
    sounds = std::make_shared<VolumeControl>(Audio::sounds, Strings::get("sounds"));
    clearProgress->set_text(Strings::get("clear_progress"));
    if (MainFlags::mobile) {
        set_options({music, sounds, clearProgress});
    } else {
        set_options({music, sounds, fullscreen, clearProgress});
        updateFullscreenButtonState();
    }
}

bool AudioSettings::click() {
    // By key a volume takes the focus; with another input method the click falls through and
    // returns false.
    if (inputMethod == MenuInputMethod::Key && selection && (selection == music || selection == sounds)) {
        set_focus(selection);
        return true;
    }
    if (selection && selection == clearProgress) {
        set_submenu(std::make_shared<ClearProgressConfirmation>(*this));
        return true;
    }
    if (selection && selection == fullscreen) {
        Config::set_fullscreen(!Config::fullscreen);
        return true;
    }
    return false;
}

void AudioSettings::onResize(platform::Event* event) {
    Submenu::onResize(event);
    updateFullscreenButtonState();
}

void AudioSettings::updateFullscreenButtonState() {
    platform::Stage* s = stage();
    // Off the stage there is no display state to read, so the text then says windowed.
    const bool windowed = s == nullptr || s->displayState() == platform::StageDisplayState::NORMAL;
    fullscreen->set_text(Strings::get(windowed ? "windowed" : "fullscreen"));
}

} // namespace menus
