// Centred text in a real window: the words show around the centre of the safe area and nowhere
// near the edges.
#include "DisplayListWindowRig.h"
#include "render/CentredText.h"
#include "support/SkipOrFail.h"

namespace {

using CentredTextWindow = DisplayListWindowRig;

TEST_F(CentredTextWindow, TheTextIsDrawnAroundTheCentre) {
    if (!useTitleFont()) SKIP_OR_FAIL() << "no DejaVu font";
    auto text = std::make_shared<CentredText>("Tarnwick", 0x000000);
    stage().addChild(text);
    app->frame(); // laid out on the first frame after it was added
    app->frame();
    const auto picture = shot();
    // The span of dark pixels, in picture pixels.
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.getPixel(x, y) & 0xFF) < 0x60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no text drawn";
    const double cx = (left + right) / 2.0 / picture.width(), cy = (top + bottom) / 2.0 / picture.height();
    EXPECT_NEAR(cx, 0.5, 0.02);
    EXPECT_NEAR(cy, 0.5, 0.05);
    // One line of 48-pixel text, a few hundred pixels wide at the design size.
    EXPECT_LT((bottom - top) * 504.0 / picture.height(), 60);
    EXPECT_GT((right - left) * 756.0 / picture.width(), 100);
    expectColor(picture, stage(), 5, 5, 0xF0F0E7);
}

} // namespace
