// What the HUD and the bubbles need from the shell above them: the screen's safe area, the screen
// density and, on touch screens, the touch buttons. The shell fills these in at start-up; a hook
// left empty falls back to what this build has (no insets, 144 dots per inch, no touch buttons).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Error.h"
#include "platform/MainThread.h"
#include "platform/Stage.h"
#include "platform/geom/Rectangle.h"

class HUDElement;

class HUDServices {
  public:
    HUDServices() = delete;

    // The safe area of the stage in stage pixels; empty: the whole stage.
    static inline std::function<platform::Rectangle(const platform::Stage&)> safeArea;
    // Screen density in dots per inch (mobile scale only); empty: 144.
    static inline std::function<double()> screenDPI;
    // Makes the touch button of a kind: "Menu", "Reset", "Undo" or "Skip".
    static inline std::function<std::shared_ptr<HUDElement>(const std::string& kind)> touchButton;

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

    static platform::Rectangle safeAreaOf(const platform::Stage& stage) {
        if (safeArea) return safeArea(stage);
        return {0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
    }

    // Forgets every hook (tests).
    static void reset() {
        safeArea = nullptr;
        screenDPI = nullptr;
        touchButton = nullptr;
    }
};
