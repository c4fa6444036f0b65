// What the HUD and the bubbles read of the screen: its safe area and its density; and the rule that
// display objects are built on the main thread.
#pragma once

#include <functional>
#include <string>

#include "devices/SafeArea.h"
#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Error.h"
#include "platform/MainThread.h"
#include "platform/Stage.h"
#include "platform/geom/Rectangle.h"

class HUDServices {
  public:
    HUDServices() = delete;

    // Display objects and their tweens belong to the main thread: building or changing them from
    // another thread races with the frame loop. Throws platform::Error naming `what` elsewhere.
    static void requireMainThread(const std::string& what) {
        if (!platform::MainThread::isMain())
            throw platform::Error(what + " must be built on the main thread");
    }

    // Off the main thread, hands the change to the main thread (it runs at the start of the next
    // frame) and answers true, so the caller stops; on the main thread answers false.
    static bool deferredToMainThread(std::function<void()> change) {
        if (platform::MainThread::isMain()) return false;
        platform::MainThread::post(std::move(change));
        return true;
    }

    // The safe area of the stage in stage pixels: the whole stage until the safe area follows one.
    static platform::Rectangle safeAreaOf(const platform::Stage& stage) {
        return extension::safearea::SafeArea::rectangleFor(stage);
    }

    // The screen's density in dots per inch (mobile scale only); 144 while there is no application.
    static double screenDPI() {
        auto* app = platform::Application::current();
        return app ? app->backend().screenDPI() : 144.0;
    }
};
