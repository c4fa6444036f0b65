// The gradient overlay stretched over a real window.
#include "DisplayListWindowRig.h"
#include "render/Overlay.h"

namespace {

using OverlayWindow = DisplayListWindowRig;

TEST_F(OverlayWindow, RadialAndLinearGradientsOverTheStage) {
    auto overlay = std::make_shared<Overlay>();
    stage().addChild(overlay);
    overlay->draw(0x000000, platform::GradientType::Radial);
    overlay->setWidth(stage().stageWidth());
    overlay->setHeight(stage().stageHeight());
    app->frame();
    auto picture = shot();
    expectColor(picture, stage(), 378, 252, 0xF0F0E7);      // clear in the middle
    expectColor(picture, stage(), 378 + 80, 252, 0xF0F0E7); // still inside half the radius
    expectColor(picture, stage(), 2, 2, 0x000000, 8);       // full colour in the corners
    expectColor(picture, stage(), 378, 1, 0x000000, 16);    // and at the edge

    overlay->draw(0x000000, platform::GradientType::Linear);
    app->frame();
    picture = shot();
    expectColor(picture, stage(), 378, 1, 0x000000, 8);    // full along the top
    expectColor(picture, stage(), 378, 252, 0x787874, 10); // half way down
    expectColor(picture, stage(), 100, 503, 0xF0F0E7, 6);  // clear at the bottom
}

} // namespace
