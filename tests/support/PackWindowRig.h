// A hidden game window (tests skip without a display) with a fresh start, the built pack's
// interface atlases and sheets loaded and baked, and the pixel checks and screenshots the widget
// tests take of it. Screenshots go to <build>/screenshots/.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FreshStart.h"
#include "SkipOrFail.h"
#include "base/AssetNames.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/TextRenderer.h"
#include "render/Atlases.h"
#include "render/Renderer.h"
#include "render/Spritesheets.h"

// Each test gets its own window: SetUp builds the services, then the window, then loads art and
// bakes it, and TearDown undoes this in reverse. A test changes the stage, calls step() to move
// time and run a frame, then reads colours from shot() through pixel(), judging them with
// brightness() or near().
struct PackWindowRig : ::testing::Test {
    std::unique_ptr<testsupport::FreshStart> fresh;
    std::unique_ptr<platform::Application> app;

    void SetUp() override {
        fresh = std::make_unique<testsupport::FreshStart>();
        try {
            platform::WindowOptions options;
            options.hidden = true;
            options.vsync = false;
            app = platform::Application::createWindow(options);
        } catch (const platform::Error& e) {
            SKIP_OR_FAIL() << "no display: " << e.what();
        }
        Spritesheets::set_scale(1);
        Atlases::load("Bubble");
        Atlases::load("HUD");
        for (const auto& sheet : AssetNames::interfaceSheets())
            Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
        Renderer::reset();
        Renderer::init();
        ASSERT_TRUE(Atlases::bake());
    }
    void TearDown() override {
        // Null when no window could be made, since TearDown runs even after a skipped SetUp.
        if (app) {
            app->stage().removeChildren();
            app.reset();
        }
        platform::TextRenderer::closeFonts();
        // Goes last, so the window is destroyed while the services and the manual clock still
        // exist.
        fresh.reset();
    }

    platform::Stage& stage() { return app->stage(); }
    platform::BitmapData shot() { return app->backend().capture(stage()); }
    // Runs a single frame however large `seconds` is, with the clock moved first so that frame
    // sees the new time.
    void step(double seconds) {
        fresh->clock.advance(seconds);
        app->frame();
    }
    std::string save(const std::string& name) {
        const auto dir = std::filesystem::path(TARNWICK_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        const auto path = (dir / name).string();
        app->screenshot(path);
        return path;
    }
    // Takes stage coordinates and scales them to the picture: if it is twice the stage's width, x
    // = 10 reads column 20. The mask drops alpha.
    std::uint32_t pixel(const platform::BitmapData& picture, double x, double y) {
        return picture.getPixel(static_cast<int>(x * picture.width() / stage().stageWidth()),
                                static_cast<int>(y * picture.height() / stage().stageHeight())) &
               0xFFFFFF;
    }
    static int brightness(std::uint32_t rgb) {
        return ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
    }
    // Compares channel by channel, limit included: 0x101010 matches 0x161616 (6 apart) but not
    // 0x171010.
    static bool near(std::uint32_t a, std::uint32_t b, int tolerance = 6) {
        for (int shift : {16, 8, 0})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
        return true;
    }
};
