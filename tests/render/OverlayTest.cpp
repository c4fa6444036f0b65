// The overlay's two gradients, read from the triangles they become.
#include <gtest/gtest.h>

#include "render/Overlay.h"

namespace {

// The alpha of the vertex nearest to a point of the unit square.
double alphaNear(const Overlay& overlay, double x, double y) {
    double best = 1e9, alpha = -1;
    for (const auto& v : overlay.graphics().triangles()) {
        double d = (v.x - x) * (v.x - x) + (v.y - y) * (v.y - y);
        if (d < best) {
            best = d;
            alpha = v.a;
        }
    }
    return alpha;
}

TEST(Overlay, LinearRunsFromFullColourAtTheTopToClearAtTheBottom) {
    Overlay overlay;
    EXPECT_TRUE(overlay.graphics().empty());
    overlay.draw(0x336699, platform::GradientType::Linear);
    const auto b = overlay.graphics().bounds();
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, 0, 1e-9);
    EXPECT_NEAR(b.width, 1, 1e-9);
    EXPECT_NEAR(b.height, 1, 1e-9);
    EXPECT_NEAR(alphaNear(overlay, 0.5, 0), 1, 0.05);
    EXPECT_NEAR(alphaNear(overlay, 0.5, 0.5), 0.5, 0.1);
    EXPECT_NEAR(alphaNear(overlay, 0.5, 1), 0, 0.05);
    // Across a row it does not change.
    EXPECT_NEAR(alphaNear(overlay, 0, 0.25), alphaNear(overlay, 1, 0.25), 0.05);
}

TEST(Overlay, RadialIsClearInTheMiddleAndFullAtTheEdges) {
    Overlay overlay;
    overlay.draw(0x336699, platform::GradientType::Radial);
    EXPECT_NEAR(alphaNear(overlay, 0.5, 0.5), 0, 0.05);
    EXPECT_NEAR(alphaNear(overlay, 0.6, 0.5), 0, 0.05);
    EXPECT_NEAR(alphaNear(overlay, 1, 0.5), 1, 0.05);
    EXPECT_NEAR(alphaNear(overlay, 0, 0), 1, 0.05);
    // Drawing again replaces the earlier gradient.
    overlay.draw(0x000000, platform::GradientType::Linear);
    EXPECT_NEAR(alphaNear(overlay, 0.5, 0.5), 0.5, 0.1);
}

} // namespace
