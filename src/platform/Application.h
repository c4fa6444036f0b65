// The frame loop around a back end and its stage. Each frame: the back end's input becomes stage
// events, the main-thread tasks run, enter-frame goes round the display list (tweens step at stage
// priority 0), then the back end draws and shows the frame.
//
//   auto app = platform::Application::createWindow({});      // 756 x 504 "Tarnwick"
//   app->stage().addChild(sprite);
//   return app->run();                                        // until closed or quit()
//
// Tests: auto app = Application::createHeadless(756, 504); ManualClock c; app->frame(); ...
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Stage.h"

namespace platform {

struct WindowOptions {
    int width = 756;
    int height = 504;
    std::string title = "Tarnwick";
    std::uint32_t color = 0xF0F0E7;
    bool resizable = true;
    bool vsync = true;
    // Frames per second when the swap does not wait for the display.
    int frameRate = 60;
    // Not shown on screen (tests that only read pixels back).
    bool hidden = false;
    // Draws only what changed since the frame before, and shows nothing new when nothing changed
    // (DisplayRenderer::renderChanges); what the window shows is the same either way.
    bool cacheDrawing = false;
};

class Application {
  public:
    Application(std::unique_ptr<Backend> backend, std::uint32_t color);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A real window (throws platform::Error when there is no display or no GL 2.1).
    static std::unique_ptr<Application> createWindow(const WindowOptions& options);
    static std::unique_ptr<Application> createHeadless(int width, int height, std::uint32_t color = 0xF0F0E7);
    // The application made last and still alive (null when none).
    static Application* current();
    // Whether its loop is between two display frames: from the end of one frame's drawing until the
    // next frame's enter-frame, while the next frame's input (events, tasks posted to the main
    // thread) is handled. False while a frame is made, before the first one and without an
    // application.
    static bool betweenFrames();

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    Backend& backend() { return *backend_; }

    // One frame; an exception from a listener or a task propagates to the caller.
    void frame();
    // Frames until the window is closed or quit() is called; returns 0.
    int run();
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_ || backend_->closeRequested(); }

    // Reads the current frame back and writes it as PNG (the right way up).
    void screenshot(const std::string& path);

  private:
    std::unique_ptr<Backend> backend_;
    std::shared_ptr<Stage> stage_;
    bool quit_ = false;
    bool betweenFrames_ = false;
    long framesShown_ = 0;
};

} // namespace platform
