// The HUD's prompt panel in a real window with the pack's font and glyphs, in keyboard form with
// the undo row dimmed, then in gamepad form.
#include "../support/PackWindowRig.h"
#include "hud/HUD.h"

namespace {

using HUDWindow = PackWindowRig;

TEST_F(HUDWindow, PromptPanelInBothForms) {
    auto hud = std::make_shared<HUD>();
    stage().addChild(hud);
    hud->onResize();
    hud->undo->set_enabled(false);
    step(0.5);
    const std::string keys = save("hud_keyboard.png");
    auto picture = shot();

    // The panel: 0xE2E2E2 at 0.8 over the stage colour, inside (16, 16) to (176, 128).
    EXPECT_TRUE(near(pixel(picture, 170, 120), 0xE5E4E1))
        << std::hex << pixel(picture, 170, 120) << " in " << keys;
    EXPECT_TRUE(near(pixel(picture, 200, 60), 0xF0F0E7)) << keys;
    // Caption ink: darker in the menu row than in the dimmed undo row.
    auto darkest = [&](const platform::BitmapData& p, double y0) {
        int d = 3 * 255;
        for (double y = y0; y < y0 + 20; ++y)
            for (double x = 95; x < 160; ++x)
                d = std::min(d, brightness(pixel(p, x, y)));
        return d;
    };
    const int menuInk = darkest(picture, 34), undoInk = darkest(picture, 64);
    EXPECT_LT(menuInk, 3 * 0x70) << keys;
    EXPECT_GT(undoInk, menuInk + 60) << keys;

    hud->set_gamepad(true);
    step(0.1);
    const std::string pads = save("hud_gamepad.png");
    picture = shot();
    EXPECT_TRUE(near(pixel(picture, 148, 132), 0xE5E4E1)) << pads;
    EXPECT_TRUE(near(pixel(picture, 160, 60), 0xF0F0E7)) << pads;
}

} // namespace
