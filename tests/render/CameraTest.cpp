// The camera's transform and covered tiles from its worked figures, its lazy recomputation, and a
// screen of no size.
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera/Camera.h"

using camera::Camera;
using camera::CameraScaleMode;

namespace {

void screen(Camera& c, double w, double h) {
    c.screenWidth = w;
    c.screenHeight = h;
    c.screenSafeArea.setTo(0, 0, w, h);
}

TEST(Camera, FitsTheTileAreaToTheSafeArea) {
    struct Case {
        CameraScaleMode mode;
        double x, y;
        double scale, offsetX, offsetY;
        Bounds bounds;
    };
    const Case cases[] = {
        {CameraScaleMode::Minimum, 0, 0, 63, 378, 252, Bounds(-6, -4, 12, 8)},
        {CameraScaleMode::Maximum, 0, 0, 84, 378, 252, Bounds(-5, -3, 10, 6)},
        {CameraScaleMode::Minimum, 4.5, 4, 63, 94.5, 0, Bounds(-2, 0, 13, 8)},
    };
    for (const auto& k : cases) {
        Camera c;
        screen(c, 756, 504);
        c.scaleMode = k.mode;
        c.x = k.x;
        c.y = k.y;
        EXPECT_DOUBLE_EQ(c.get_scale(), k.scale);
        EXPECT_DOUBLE_EQ(c.get_offsetX(), k.offsetX);
        EXPECT_DOUBLE_EQ(c.get_offsetY(), k.offsetY);
        EXPECT_EQ(c.get_bounds(), k.bounds) << c.get_bounds().toString();
        // The centre tile point lands on the centre of the safe area.
        platform::Point p = c.toScreen({k.x, k.y});
        EXPECT_DOUBLE_EQ(p.x, 378);
        EXPECT_DOUBLE_EQ(p.y, 252);
    }
}

TEST(Camera, MapsBothWays) {
    Camera c;
    screen(c, 756, 504);
    c.x = 4.5;
    c.y = 4;
    // The safe area off the screen's centre moves the centre point with it.
    c.screenSafeArea.setTo(100, 20, 500, 400);
    const double s = c.get_scale();
    EXPECT_DOUBLE_EQ(s, 50); // min(500 / 9, 400 / 8)
    platform::Point centre = c.toScreen({4.5, 4});
    EXPECT_DOUBLE_EQ(centre.x, 350);
    EXPECT_DOUBLE_EQ(centre.y, 220);
    platform::Point back = c.toTile(centre);
    EXPECT_DOUBLE_EQ(back.x, 4.5);
    EXPECT_DOUBLE_EQ(back.y, 4);
    platform::Rectangle r = c.toScreenRectangle({1, 2, 3, 4});
    EXPECT_DOUBLE_EQ(r.x, 350 - 3.5 * 50);
    EXPECT_DOUBLE_EQ(r.y, 220 - 2 * 50);
    EXPECT_DOUBLE_EQ(r.width, 150);
    EXPECT_DOUBLE_EQ(r.height, 200);
    platform::Rectangle t = c.toTileRectangle(r);
    EXPECT_DOUBLE_EQ(t.x, 1);
    EXPECT_DOUBLE_EQ(t.y, 2);
    EXPECT_DOUBLE_EQ(t.width, 3);
    EXPECT_DOUBLE_EQ(t.height, 4);
}

TEST(Camera, TileUnderAPointRoundsDown) {
    Camera c;
    screen(c, 756, 504);
    // Tile 0 starts at pixel 378, 252.
    EXPECT_EQ(c.toTileX(378, 252), 0);
    EXPECT_EQ(c.toTileY(378, 252), 0);
    EXPECT_EQ(c.toTileX(377.9, 251.9), -1);
    EXPECT_EQ(c.toTileY(377.9, 251.9), -1);
    EXPECT_EQ(c.toTileX(378 + 63 * 2.5, 0), 2);
}

struct CountingCamera : Camera {
    int computed = 0;
    void doRecalculate() override {
        ++computed;
        Camera::doRecalculate();
    }
};

TEST(Camera, RecomputesOnlyAfterAnInputChanges) {
    CountingCamera c;
    screen(c, 756, 504);
    const platform::Matrix* m = &c.get_matrix();
    c.get_matrix();
    c.get_bounds();
    c.get_scale();
    EXPECT_EQ(c.computed, 1);
    EXPECT_EQ(&c.get_matrix(), m); // the same object for the camera's life
    const platform::Matrix first = *m;

    // A change made in place in the safe area counts.
    c.screenSafeArea.width = 378;
    EXPECT_DOUBLE_EQ(c.get_scale(), 42);
    EXPECT_EQ(c.computed, 2);
    EXPECT_EQ(&c.get_matrix(), m);
    EXPECT_NE(*m, first);

    // Each input counts on its own; setting a value it already has does not.
    double Camera::*fields[] = {&Camera::x,      &Camera::y,           &Camera::width,
                                &Camera::height, &Camera::screenWidth, &Camera::screenHeight};
    for (auto field : fields) {
        const int before = c.computed;
        c.*field = c.*field;
        c.get_offsetX();
        EXPECT_EQ(c.computed, before);
        c.*field += 1;
        c.get_offsetY();
        EXPECT_EQ(c.computed, before + 1);
    }
    const int before = c.computed;
    c.scaleMode = CameraScaleMode::Maximum;
    c.recalculate();
    c.get_inverseMatrix();
    EXPECT_EQ(c.computed, before + 1);
    // A NaN never equals its copy, so it is recomputed on every read.
    c.x = NAN;
    c.get_scale();
    c.get_scale();
    EXPECT_EQ(c.computed, before + 3);
}

TEST(Camera, AFreshCameraComputesOnItsFirstRead) {
    // Inputs at their initial values still differ from the copies, so the first read computes.
    CountingCamera c;
    c.get_scale();
    EXPECT_EQ(c.computed, 1);
}

TEST(Camera, CopyFromGivesEqualValuesInOtherObjects) {
    Camera a;
    screen(a, 1440, 900);
    a.scaleMode = CameraScaleMode::Maximum;
    a.x = 12.25;
    a.y = -3;
    a.width = 15;
    a.height = 10;
    Camera b;
    b.copyFrom(a);
    EXPECT_EQ(b.get_matrix(), a.get_matrix());
    EXPECT_EQ(b.get_bounds(), a.get_bounds());
    EXPECT_NE(&b.get_matrix(), &a.get_matrix());
    EXPECT_NE(&b.screenSafeArea, &a.screenSafeArea);
}

TEST(Camera, AScreenOfNoSizeKeepsAUsableScale) {
    Camera c;
    // A fresh camera before the owner has given the screen: the safe area has no size.
    EXPECT_TRUE(std::isfinite(c.get_scale()));
    EXPECT_GT(c.get_scale(), 0);

    screen(c, 756, 504);
    EXPECT_DOUBLE_EQ(c.get_scale(), 63);
    // A minimised window: the last usable scale stays, and every derived value is finite.
    screen(c, 0, 0);
    EXPECT_DOUBLE_EQ(c.get_scale(), 63);
    const platform::Matrix& m = c.get_inverseMatrix();
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(c.get_bounds().width, 0);
    // A tile area of no size as well.
    c.width = 0;
    c.height = 0;
    screen(c, 756, 504);
    EXPECT_DOUBLE_EQ(c.get_scale(), 63);
    EXPECT_EQ(c.toTileX(378, 252), 0);
    // Back to a real screen: the scale follows it again.
    c.width = 9;
    c.height = 8;
    screen(c, 1512, 1008);
    EXPECT_DOUBLE_EQ(c.get_scale(), 126);
}

TEST(Camera, InputsCanBeTweenedByName) {
    Camera c;
    for (const char* name : {"x", "y", "width", "height"}) {
        auto p = c.tweenProperty(name, 7.5);
        p.set(p.end);
        EXPECT_EQ(p.get(), 7.5) << name;
    }
    EXPECT_EQ(c.x, 7.5);
    EXPECT_EQ(c.height, 7.5);
    EXPECT_ANY_THROW(c.tweenProperty("scale", 1));
}

} // namespace
