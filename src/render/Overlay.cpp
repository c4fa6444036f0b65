// The gradient overlay's drawing.
#include "render/Overlay.h"

#include <numbers>

// Fills a unit square with two stops of one colour that differ only in alpha.
Overlay::Overlay() {
    gradientMatrix.createGradientBox(1, 1, std::numbers::pi / 2, 0, 0);
}

void Overlay::draw(std::uint32_t color, platform::GradientType type) {
    auto& g = graphics();
    g.clear();
    // The first stop at 127 of 255 keeps the radial gradient clear up to about half its radius.
    if (type == platform::GradientType::Radial)
        g.beginGradientFill(type, {color, color}, {0, 1}, {127, 255}, gradientMatrix);
    else
        g.beginGradientFill(type, {color, color}, {1, 0}, {0, 255}, gradientMatrix);
    g.drawRect(0, 0, 1, 1);
}
