// Applying the settings to the window.
#include "shell/StageConfigDisplay.h"

#include <string>

#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/FocusEvent.h"
#include "platform/Log.h"
#include "platform/Stage.h"

// Passes window settings to the running application, looked up afresh on each call, and relays two
// stage events to callbacks. The stage listened to is remembered weakly with its tokens, so
// listeners are removed from the stage they were added to, even if another is current by then.
StageConfigDisplay::~StageConfigDisplay() {
    stopListening();
}

platform::Application& StageConfigDisplay::app() {
    auto* app = platform::Application::current();
    if (!app) throw platform::Error("The settings have no window to act on: no application is running");
    return *app;
}

void StageConfigDisplay::setDisplayState(StageDisplayState state) {
    app().stage().setDisplayState(state);
}

int StageConfigDisplay::stageWidth() const {
    return app().stage().stageWidth();
}

int StageConfigDisplay::stageHeight() const {
    return app().stage().stageHeight();
}

void StageConfigDisplay::resizeWindow(int width, int height) {
    auto& backend = app().backend();
    const platform::Size display = backend.displayResolution();
    // On a 1920x1080 display, 1920x1080 passes and 2000x600 is refused because 2000 > 1920. A
    // display side reported as 0 sets no upper limit for that side.
    if (width <= 0 || height <= 0 || (display.width > 0 && width > display.width) ||
        (display.height > 0 && height > display.height)) {
        platform::log("Ignoring the stored window size " + std::to_string(width) + "x" +
                      std::to_string(height));
        return;
    }
    backend.setWindowSize(width, height);
}

void StageConfigDisplay::listen(std::function<void()> onResize, std::function<void()> onFocusIn) {
    // Old listeners go first, so a repeated call never makes one event fire twice. If no
    // application runs, the next line throws with the old ones already removed.
    stopListening();
    const auto& stage = app().stagePtr();
    listened_ = stage;
    tokens_.push_back(
        stage->addEventListener(platform::Event::RESIZE, [onResize](platform::Event&) { onResize(); }));
    tokens_.push_back(stage->addEventListener(platform::FocusEvent::FOCUS_IN,
                                              [onFocusIn](platform::Event&) { onFocusIn(); }));
}

void StageConfigDisplay::stopListening() {
    // A stage that is already gone needs no removal; the tokens are simply dropped.
    if (auto stage = listened_.lock())
        for (auto token : tokens_)
            stage->removeEventListener(token);
    tokens_.clear();
    listened_.reset();
}
