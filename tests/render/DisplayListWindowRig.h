// A hidden game window for screen-effect tests (skipped without a display), a clock the test moves,
// a title font under the game's font id, and colour checks on pixels of a captured frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/TextRenderer.h"
#include "platform/Tween.h"
#include "support/SkipOrFail.h"

struct DisplayListWindowRig : ::testing::Test {
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::ManualClock> clock;
    std::filesystem::path root;

    void SetUp() override {
        platform::Tween::reset();
        try {
            platform::WindowOptions options;
            options.hidden = true;
            options.vsync = false;
            app = platform::Application::createWindow(options);
        } catch (const platform::Error& e) {
            SKIP_OR_FAIL() << "no display: " << e.what();
        }
        clock = std::make_unique<platform::ManualClock>(0);
    }
    void TearDown() override {
        platform::Tween::reset();
        if (app) {
            // The application closes its window before it lets go of the stage.
            app->stage().removeChildren();
            app.reset();
        }
        clock.reset();
        platform::TextRenderer::closeFonts();
        if (!root.empty()) {
            platform::Assets::setRoot("");
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    platform::Stage& stage() { return app->stage(); }
    platform::BitmapData shot() { return app->backend().capture(stage()); }

    // Serves a system font as the title font; false when there is none.
    bool useTitleFont() {
        const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!std::filesystem::exists(font)) return false;
        root = std::filesystem::temp_directory_path() / "displaylist-window-fonts";
        std::filesystem::create_directories(root);
        std::ofstream(root / "manifest.json")
            << R"({"version": 1, "assets": {"fonts/Mathlete-Skinny.otf": "title.ttf"}})";
        std::filesystem::copy_file(font, root / "title.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::Assets::setRoot(root.string());
        return true;
    }

    // Pixel coordinates are in stage units; the drawable may be larger on dense screens.
    static void expectColor(const platform::BitmapData& shot, const platform::Stage& stage, double x,
                            double y, std::uint32_t rgb, int tolerance = 4) {
        const int px = static_cast<int>(x * shot.width() / stage.stageWidth());
        const int py = static_cast<int>(y * shot.height() / stage.stageHeight());
        const std::uint32_t got = shot.getPixel(px, py);
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((got >> shift) & 0xFF),
                      b = static_cast<int>((rgb >> shift) & 0xFF);
            EXPECT_LE(std::abs(a - b), tolerance)
                << "pixel " << x << "," << y << " is " << std::hex << got << ", expected " << rgb;
        }
    }
};
