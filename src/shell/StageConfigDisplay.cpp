// Applying the settings to the window.
#include "shell/StageConfigDisplay.h"

#include "platform/Application.h"
#include "platform/Event.h"
#include "platform/FocusEvent.h"
#include "platform/Log.h"
#include "platform/Stage.h"

StageConfigDisplay::~StageConfigDisplay() {
    if (auto* app = platform::Application::current(); app == &app_)
        for (auto token : tokens_)
            app_.stage().removeEventListener(token);
}

void StageConfigDisplay::setDisplayState(StageDisplayState state) {
    app_.stage().setDisplayState(state);
}

int StageConfigDisplay::stageWidth() const {
    return app_.stage().stageWidth();
}

int StageConfigDisplay::stageHeight() const {
    return app_.stage().stageHeight();
}

void StageConfigDisplay::resizeWindow(int width, int height) {
    const platform::Size display = app_.backend().displayResolution();
    if (width <= 0 || height <= 0 || (display.width > 0 && width > display.width) ||
        (display.height > 0 && height > display.height)) {
        platform::log("Ignoring the stored window size " + std::to_string(width) + "x" +
                      std::to_string(height));
        return;
    }
    app_.backend().setWindowSize(width, height);
}

std::optional<std::pair<int, int>> StageConfigDisplay::windowPosition() const {
    const platform::Place place = app_.backend().windowPosition();
    return std::make_pair(place.x, place.y);
}

void StageConfigDisplay::moveWindow(int x, int y) {
    app_.backend().setWindowPosition(x, y);
}

void StageConfigDisplay::listen(std::function<void()> onResize, std::function<void()> onFocusIn,
                                std::function<void()> onMove) {
    auto& stage = app_.stage();
    tokens_.push_back(
        stage.addEventListener(platform::Event::RESIZE, [onResize](platform::Event&) { onResize(); }));
    tokens_.push_back(stage.addEventListener(platform::FocusEvent::FOCUS_IN,
                                             [onFocusIn](platform::Event&) { onFocusIn(); }));
    tokens_.push_back(
        stage.addEventListener(platform::Event::WINDOW_MOVE, [onMove](platform::Event&) { onMove(); }));
}
