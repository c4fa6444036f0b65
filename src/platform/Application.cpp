// The frame loop.
#include "platform/Application.h"

#include "platform/FrameTimes.h"
#include "platform/HeadlessBackend.h"
#include "platform/MainThread.h"
#include "platform/SdlBackend.h"
#include "platform/StartUpTimes.h"
#include "platform/TextRenderer.h"

namespace platform {

namespace {
Application* currentApplication = nullptr;
}

Application::Application(std::unique_ptr<Backend> backend, std::uint32_t color)
    : backend_(std::move(backend)), stage_(std::make_shared<Stage>(0, 0, color)) {
    MainThread::setCurrentAsMain();
    backend_->attach(*stage_);
    currentApplication = this;
}

Application::~Application() {
    if (currentApplication == this) currentApplication = nullptr;
    // The window goes first: it still refers to the stage while it closes.
    stage_->setHost(nullptr);
    backend_.reset();
    // Fonts opened for text fields are closed with the application.
    TextRenderer::closeFonts();
}

std::unique_ptr<Application> Application::createWindow(const WindowOptions& options) {
    return std::make_unique<Application>(std::make_unique<SdlBackend>(options), options.color);
}

std::unique_ptr<Application> Application::createHeadless(int width, int height, std::uint32_t color) {
    return std::make_unique<Application>(std::make_unique<HeadlessBackend>(width, height), color);
}

Application* Application::current() {
    return currentApplication;
}

bool Application::betweenFrames() {
    return currentApplication && currentApplication->betweenFrames_;
}

void Application::frame() {
    backend_->pumpEvents(*stage_);
    MainThread::runPending();
    betweenFrames_ = false;
    stage_->enterFrame();
    const bool shown = backend_->present(*stage_);
    betweenFrames_ = true;
    FrameTimes::mark(shown);
    if (++framesShown_ == 1) StartUpTimes::mark("first-frame");
    if (quit_) StartUpTimes::mark("last-frame");
}

int Application::run() {
    while (!quitRequested()) {
        frame();
        // The frame that asked to quit is the last: nothing waits for a next one.
        if (!quitRequested()) backend_->pace();
    }
    return 0;
}

void Application::screenshot(const std::string& path) {
    backend_->capture(*stage_).savePNG(path);
}

} // namespace platform
