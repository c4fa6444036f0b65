// The painter on a real GL context (a hidden window; skipped without a display): colours that
// reach the frame, blending, transforms and read-back orientation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/TextRenderer.h"
#include "platform/gl/GLPainter.h"
#include "platform/gl/TestContext.h"
#include "support/SkipOrFail.h"

namespace gl = platform::gl;
using platform::BitmapData;
using platform::ColorTransform;
using platform::Graphics;
using platform::Matrix;

namespace {

constexpr int size = 64;
// Has no alpha byte; the frame reads back opaque, as 0xFFF0F0E7. Blue differs from red, so swapped
// channels would show.
constexpr std::uint32_t background = 0xF0F0E7;

class GLPainterWindow : public ::testing::Test {
  protected:
    // Runs before every test, so each starts with its own painter and a freshly cleared frame.
    void SetUp() override {
        std::string why;
        context = gl::TestContext::shared(&why);
        // GoogleTest does not run the test body after a skip or a fatal failure here, so the tests
        // use the painter without checking for null.
        if (!context) SKIP_OR_FAIL() << "no GL context: " << why;
        painter = std::make_unique<gl::GLPainter>();
        painter->beginFrame(size, size, background);
    }
    // Destroys the painter between tests while the shared context stays; after a skip the pointer
    // is still null and the reset does nothing.
    void TearDown() override { painter.reset(); }

    // Reads a single pixel, with y counted from the top of the frame.
    std::uint32_t pixel(int x, int y) { return painter->readPixels(x, y, 1, 1).getPixel32(0, 0); }

    gl::TestContext* context = nullptr;
    std::unique_ptr<gl::GLPainter> painter;
};

// Channels of two ARGB colours differ by at most tol.
::testing::AssertionResult nearColour(std::uint32_t got, std::uint32_t want, int tol = 2) {
    // Compares the four bytes one by one. The casts to int keep a difference such as 0x10 - 0x12
    // at -2 instead of wrapping to a huge unsigned value.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((got >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > tol)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(GLPainterWindow, ClearedFrameReadsBackTheBackground) {
    BitmapData frame = painter->readPixels(0, 0, size, size);
    EXPECT_EQ(frame.getPixel32(0, 0), 0xFFF0F0E7u);
    EXPECT_EQ(frame.getPixel32(size - 1, size - 1), 0xFFF0F0E7u);
}

TEST_F(GLPainterWindow, FilledRectLandsWhereTheMatrixPutsItTheRightWayUp) {
    Graphics g;
    g.beginFill(0xCC2200);
    g.drawRect(0, 0, 20, 10);
    // Moved by (8,4), the 20x10 rectangle covers columns 8 to 27 and rows 4 to 13.
    painter->fillTriangles(g.triangles(), Matrix(1, 0, 0, 1, 8, 4), ColorTransform());
    BitmapData frame = painter->readPixels(0, 0, size, size);
    // Two opposite corners inside, then one pixel just beyond each of the four edges, then one far
    // away. An upside-down frame would put the rectangle in rows 50 to 59 and fail at (8,4).
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{8, 4, 0xFFCC2200}, {27, 13, 0xFFCC2200}, {7, 4, 0xFFF0F0E7},  {28, 8, 0xFFF0F0E7},
                  {8, 3, 0xFFF0F0E7}, {8, 14, 0xFFF0F0E7},  {40, 50, 0xFFF0F0E7}};
    for (const auto& p : probes)
        EXPECT_TRUE(nearColour(frame.getPixel32(p.x, p.y), p.colour, 0)) << p.x << "," << p.y;
    // A sub-rectangle read starts at its own top-left corner.
    BitmapData part = painter->readPixels(20, 10, 10, 10);
    // The part starts at (20,10), so (7,3) is frame pixel (27,13), the last one inside; one step
    // right or down leaves the rectangle.
    EXPECT_EQ(part.getPixel32(7, 3), 0xFFCC2200u);
    EXPECT_EQ(part.getPixel32(8, 3), 0xFFF0F0E7u);
    EXPECT_EQ(part.getPixel32(7, 4), 0xFFF0F0E7u);
}

TEST_F(GLPainterWindow, HalfTransparentTexturesBlendPremultiplied) {
    struct Case {
        std::uint32_t fill;
        ColorTransform ct;
        std::uint32_t onBackground;
    } cases[] = {
        // 50% red over the background.
        {0x80FF0000, ColorTransform(), 0xFFF77874},
        // Opaque blue made half transparent by the colour transform.
        {0xFF0000FF, ColorTransform(1, 1, 1, 0.5), 0xFF7878F3},
        // Offsets act on the straight colour: half-transparent black turned white.
        {0x80000000, ColorTransform(1, 1, 1, 1, 255, 255, 255, 0), 0xFFF7F7F3},
    };
    for (const auto& c : cases) {
        // Clears again for each case, as otherwise the colours would blend over the previous
        // square.
        painter->beginFrame(size, size, background);
        BitmapData bmp(4, 4, true, c.fill);
        gl::Texture t = painter->createTexture(bmp);
        // The square covers pixels 10 to 25 both ways, so (18,18) is well inside and (30,30)
        // outside.
        painter->drawTexture(t, 16, 16, Matrix(1, 0, 0, 1, 10, 10), c.ct);
        // For the red case alpha is 128 / 255, about 0.502. Green keeps 240 * 0.498, about 120 or
        // 0x78, and red gets 128 more, about 247. The default tolerance of 2 absorbs rounding.
        EXPECT_TRUE(nearColour(pixel(18, 18), c.onBackground)) << std::hex << c.fill;
        EXPECT_EQ(pixel(30, 30), 0xFFF0F0E7u);
        painter->deleteTexture(t);
    }
}

TEST_F(GLPainterWindow, GradientRunsAcrossTheShape) {
    Graphics g;
    Matrix box;
    // Stretches the gradient over the full frame width, so its first and last colours fall on the
    // left and right edges.
    box.createGradientBox(size, size);
    g.beginGradientFill(platform::GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, box);
    g.drawRect(0, 0, size, size);
    painter->fillTriangles(g.triangles(), Matrix(), ColorTransform());
    BitmapData frame = painter->readPixels(0, 0, size, size);
    // Starts below any channel value so that the first sample passes the rising check.
    int previous = -1;
    for (int x = 0; x < size; x += 4) {
        int red = static_cast<int>((frame.getPixel32(x, 32) >> 16) & 0xFF);
        EXPECT_GE(red, previous);
        // The colour is expected at the pixel's centre, hence the 0.5: at x = 32 it is 32.5 / 64 *
        // 255, about 129.
        EXPECT_NEAR(red, (x + 0.5) / size * 255, 6);
        previous = red;
    }
}

TEST_F(GLPainterWindow, TextBitmapShowsItsInk) {
    platform::TextFormat f;
    f.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.size = 30;
    f.color = 0x000000;
    auto text = platform::TextRenderer::render("H", f);
    gl::Texture t = painter->createTexture(text.bitmap);
    // Drawn at its own size and at a whole-pixel offset, so texels line up with pixels and linear
    // filtering does not smear them; the comparison below depends on that.
    painter->drawTexture(t, t.width, t.height, Matrix(1, 0, 0, 1, 5, 5), ColorTransform());
    BitmapData frame = painter->readPixels(0, 0, size, size);
    int dark = 0, inkOutside = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The lowest byte is blue, 231 in the background and 0 in black text, so below 60
            // means mostly covered by ink.
            bool ink = (frame.getPixel32(x, y) & 0xFF) < 60;
            bool inside = x >= 5 && y >= 5 && x < 5 + t.width && y < 5 + t.height;
            dark += ink;
            inkOutside += ink && !inside;
        }
    EXPECT_GT(dark, 40);
    EXPECT_EQ(inkOutside, 0);
    // The copy in the frame matches the bitmap pixel for pixel where the bitmap is opaque.
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if ((text.bitmap.getPixel32(x, y) >> 24) == 0xFF) {
                EXPECT_TRUE(nearColour(frame.getPixel32(5 + x, 5 + y), 0xFF000000, 1));
            }
    painter->deleteTexture(t);
}

TEST_F(GLPainterWindow, ClipLimitsDrawing) {
    Graphics g;
    g.beginFill(0x0000FF);
    g.drawRect(0, 0, size, size);
    // Leaves columns 10 to 14 and rows 20 to 24 of a fill that covers the whole frame. A clip
    // placed upside down would land in rows 39 to 43 and miss (12,22).
    painter->setClip(platform::Rectangle(10, 20, 5, 5));
    painter->fillTriangles(g.triangles(), Matrix(), ColorTransform());
    EXPECT_EQ(pixel(12, 22), 0xFF0000FFu);
    EXPECT_EQ(pixel(12, 26), 0xFFF0F0E7u);
    EXPECT_EQ(pixel(9, 22), 0xFFF0F0E7u);
}
