// A headless stage at the design size, a fresh start with the game's clock in the test's hand,
// stand-in glyph sheets for the prompts, and a way to step frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../support/FreshStart.h"
#include "../support/StubSheets.h"
#include "hud/HUD.h"
#include "platform/Application.h"
#include "platform/TextRenderer.h"

struct HUDRig : ::testing::Test {
    testsupport::FreshStart fresh;
    std::unique_ptr<platform::Application> app = platform::Application::createHeadless(756, 504);

    HUDRig() {
        for (const char* sheet : {"GamepadMenu", "GamepadUndo", "GamepadReset"})
            stubsheets::add(sheet, {"xbox360"});
    }
    ~HUDRig() override {
        app->stage().removeChildren();
        platform::TextRenderer::closeFonts();
    }

    platform::Stage& stage() { return app->stage(); }
    // Moves the clock on and runs one frame (the tweens step in it).
    void step(double seconds) {
        fresh.clock.advance(seconds);
        app->frame();
    }
    std::shared_ptr<HUD> onStage() {
        auto hud = std::make_shared<HUD>();
        stage().addChild(hud);
        hud->onResize();
        return hud;
    }
};
