// The display list drawn in a real window (skipped without a display), checked on a few pixels of
// the frame read back: shapes, gradients, text, bitmaps, alpha and colour combined down the tree,
// GL views, and a screenshot file the right way up; and frames drawn in part in a shown window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/OpenGLView.h"
#include "platform/SdlBackend.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "support/ShownFrame.h"
#include "support/SkipOrFail.h"

using namespace platform;

namespace {

// Each test gets its own fixture object, so its own window with an empty stage, and nothing drawn
// by one test can show up in another. When createWindow throws, app stays null, and stage() and
// frame() must not be called then.
struct DisplayWindow : ::testing::Test {
    std::unique_ptr<Application> app;
    void SetUp() override {
        try {
            app = Application::createWindow({});
        } catch (const Error& e) {
            SKIP_OR_FAIL() << "no display: " << e.what();
        }
    }
    Stage& stage() { return app->stage(); }
    BitmapData frame() { return app->backend().capture(stage()); }
};

// Compares channel by channel, because a difference of the packed numbers would weigh one step of
// red as 65536 steps of blue. The default tolerance of 3 leaves room for rounding in blending. The
// coordinates are streamed before std::hex, so they print in decimal and only the colours in hex.
void expectColor(const BitmapData& shot, int x, int y, std::uint32_t rgb, int tolerance = 3) {
    const std::uint32_t got = shot.getPixel(x, y);
    for (int shift : {16, 8, 0}) {
        const int a = (got >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
        EXPECT_LE(std::abs(a - b), tolerance)
            << "pixel " << x << "," << y << " is " << std::hex << got << ", expected " << rgb;
    }
}

// The position goes into the drawing, not into the object: x() stays 0, and a later setX adds to
// it. Passing -20, -20, 40, 40 therefore gives a square that turns about its own middle.
std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t color, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

} // namespace

TEST_F(DisplayWindow, ShapesGradientsTextAndBitmapsReachTheFrame) {
    stage().addChild(rect(10, 10, 50, 50, 0xFF0000));

    auto gradient = std::make_shared<Shape>();
    Matrix box;
    // The gradient box has the same place and size as the rectangle drawn below, so the ramp runs
    // exactly from its left edge to its right one.
    box.createGradientBox(200, 50, 0, 100, 10);
    gradient->graphics().beginGradientFill(GradientType::Linear, {0x0000FF, 0x00FF00}, {1, 1}, {0, 255}, box);
    gradient->graphics().drawRect(100, 10, 200, 50);
    gradient->graphics().endFill();
    stage().addChild(gradient);

    auto text = std::make_shared<TextField>();
    TextFormat format;
    format.size = 40;
    format.color = 0x000000;
    text->setDefaultTextFormat(format);
    text->setAutoSize(TextFieldAutoSize::LEFT);
    text->setText("MWM");
    text->setX(10);
    text->setY(100);
    stage().addChild(text);

    auto pixels = std::make_shared<BitmapData>(20, 20, true, 0xFF00FF00);
    // These colours carry alpha in the top byte, so 0xFFFFFF00 is opaque yellow. Scaled by 2 at
    // (400, 10), the yellow quarter covers x 400 to 420 and y 10 to 30, and the whole bitmap ends
    // at x 440 and y 50.
    pixels->fillRect({0, 0, 10, 10}, 0xFFFFFF00);
    auto bitmap = std::make_shared<Bitmap>(pixels);
    bitmap->setX(400);
    bitmap->setY(10);
    bitmap->setScaleX(2);
    bitmap->setScaleY(2);
    stage().addChild(bitmap);

    BitmapData shot = frame();
    expectColor(shot, 35, 35, 0xFF0000);
    expectColor(shot, 5, 5, 0xF0F0E7);        // background
    // Two pixels into a ramp of 200 the colour has already moved by about 1%, some 3 steps of 255,
    // hence the wider tolerance here and at the far end.
    expectColor(shot, 102, 35, 0x0000FF, 12); // gradient start
    expectColor(shot, 298, 35, 0x00FF00, 12); // gradient end
    // Halfway along, blue and green should both be near 128. The loose bound of 90 still fails if
    // the ramp is a hard step or one of its colours is missing.
    const std::uint32_t middle = shot.getPixel(200, 35);
    EXPECT_GT((middle >> 8) & 0xFF, 90u);
    EXPECT_GT(middle & 0xFF, 90u);
    expectColor(shot, 405, 15, 0xFFFF00); // the bitmap's top-left quarter, scaled
    expectColor(shot, 435, 35, 0x00FF00);
    expectColor(shot, 445, 45, 0xF0F0E7); // just outside the 40 x 40 on screen

    // Text: dark pixels inside the field's box, none outside it.
    int dark = 0, darkOutside = 0;
    // The scanned area starts 5 pixels left of and above the field, so spilled text would be
    // counted. It begins below the red square, the gradient and the bitmap, which end at y 60 or
    // higher up and whose dark blue channels would otherwise count as text.
    for (int y = 95; y < 170; ++y)
        for (int x = 5; x < 300; ++x) {
            // Blue alone tells text from background: 0 for the black glyphs, 231 for the
            // background. Pixels of smoothed edges count as dark only below 80.
            if ((shot.getPixel(x, y) & 0xFF) >= 80) continue;
            const bool inside = x >= 10 && x < 10 + text->width() && y >= 100 && y < 100 + text->height();
            (inside ? dark : darkOutside) += 1;
        }
    EXPECT_GT(dark, 200);
    EXPECT_EQ(darkOutside, 0);
    EXPECT_GT(text->textWidth(), 60);
    EXPECT_NEAR(text->width(), text->textWidth() + 4, 0.01);

    // The text bitmap is made once, not every frame.
    app->frame();
    app->frame();
    // Three frames have been drawn by now, the captured one and these two, all from one rendering
    // of the text. The new string below has to differ from the old one, since setting an equal
    // text renders nothing.
    EXPECT_EQ(text->renders(), 1);
    text->setText("MW");
    app->frame();
    EXPECT_EQ(text->renders(), 2);
}

TEST_F(DisplayWindow, AlphaAndColourTransformsMultiplyDownTheTree) {
    struct Case {
        const char* name;
        double parentAlpha, childAlpha;
        ColorTransform parentColor, childColor;
        std::uint32_t fill;
        std::uint32_t expected;
    };
    const ColorTransform none;
    // A ColorTransform lists the red, green, blue and alpha multipliers, then the offsets in the
    // same order. First case: 0.5 * 0.5 = 0.25 of black leaves 240 * 0.75 = 180 (B4) and 231 *
    // 0.75 = 173 (AD). Third: the child's offset makes red 200 and the parent halves it to 100
    // (64); added after the parent it would stay 200. Fourth: white becomes pure blue, then half
    // of it over the background gives 120, 120, 243.
    const Case cases[] = {
        // black at 0.25 over (240, 240, 231)
        {"alpha multiplies", 0.5, 0.5, none, none, 0x000000, 0xB4B4AD},
        {"multipliers multiply", 1, 1, ColorTransform(0, 1, 1, 1), ColorTransform(1, 1, 0.5, 1), 0xFFFFFF,
         0x00FF80},
        {"child offsets pass through the parent's multipliers", 1, 1, ColorTransform(0.5, 1, 1, 1),
         ColorTransform(0, 0, 0, 1, 200, 0, 0, 0), 0xFFFFFF, 0x640000},
        {"colour and alpha together", 0.5, 1, ColorTransform(0, 0, 0, 1, 0, 0, 255, 0), none, 0xFFFFFF,
         0x7878F3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window, so the previous case's parent has to go or it would show
        // through the translucent ones.
        stage().removeChildren();
        auto parent = std::make_shared<Sprite>();
        parent->setAlpha(c.parentAlpha);
        // The alpha set before must survive this call, although the transform has an alpha
        // multiplier of 1: the last case would otherwise come out as solid 0000FF.
        parent->setColorTransform(c.parentColor);
        auto child = rect(100, 100, 100, 100, c.fill);
        child->setAlpha(c.childAlpha);
        child->setColorTransform(c.childColor);
        parent->addChild(child);
        stage().addChild(parent);
        expectColor(frame(), 150, 150, c.expected);
    }
}

TEST_F(DisplayWindow, OpenGLViewCallbackSeesViewportAndCombinedTransforms) {
    auto holder = std::make_shared<Sprite>();
    holder->setAlpha(0.5);
    holder->setX(30);
    holder->setColorTransform(ColorTransform(1, 0.25, 1, 1));
    auto view = std::make_shared<OpenGLView>();
    Rectangle seen;
    // None of these start values is an expected one, so a callback that never runs fails the
    // checks below.
    double alphaSeen = -1, greenSeen = -1, txSeen = -1;
    OpenGLView* raw = view.get();
    // The view stores this callback, so it captures a plain pointer: a shared_ptr copy held by the
    // view's own callback would keep the view alive for good. The results are captured by
    // reference, which ties the callback to frames drawn while this test body runs.
    view->setRender([&, raw](const Rectangle& viewport) {
        seen = viewport;
        // The view has no alpha, colour or position of its own, so what it reads here comes wholly
        // from the holder above it.
        alphaSeen = raw->renderAlpha();
        greenSeen = raw->renderColorTransform().greenMultiplier;
        txSeen = raw->renderMatrix().tx;
    });
    holder->addChild(view);
    stage().addChild(holder);
    // Drawn over by a later sibling: the view runs in display order.
    stage().addChild(rect(0, 0, 20, 20, 0x0000FF));
    BitmapData shot = frame();
    EXPECT_EQ(seen, Rectangle(0, 0, stage().stageWidth(), stage().stageHeight()));
    EXPECT_DOUBLE_EQ(alphaSeen, 0.5);
    EXPECT_DOUBLE_EQ(greenSeen, 0.25);
    EXPECT_DOUBLE_EQ(txSeen, 30);
    expectColor(shot, 10, 10, 0x0000FF);
}

TEST_F(DisplayWindow, ScreenshotIsWrittenTheRightWayUp) {
    // Red at the top and blue at the bottom: GL reads rows from the bottom up, so a missing flip
    // would swap the two colours.
    stage().addChild(rect(0, 0, 40, 40, 0xFF0000));
    stage().addChild(rect(0, stage().stageHeight() - 40, 40, 40, 0x0000FF));
    // The process id keeps test processes running at the same time from writing to one file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tarnwick_shot_" + std::to_string(::getpid()) + ".png");
    app->screenshot(path.string());
    BitmapData loaded = BitmapData::loadPNG(path.string());
    // Removed before the first assertion, so a failure leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(loaded.width(), stage().stageWidth());
    expectColor(loaded, 5, 5, 0xFF0000);
    expectColor(loaded, 5, loaded.height() - 5, 0x0000FF);
    expectColor(loaded, 100, 100, 0xF0F0E7);
}

// Frames drawn in part on a shown window (cacheDrawing): after every frame of shapes that move, fade
// and turn across each other, a text that changes, a bitmap redrawn and a cached sprite, the window
// shows what a whole frame drawn afresh shows, and a frame in which nothing changed draws nothing.
// The window must not be covered, so this runs alone.
TEST(SerialWindowDrawing, FramesDrawnInPartShowWhatWholeFramesShow) {
    WindowOptions options;
    options.cacheDrawing = true;
    options.vsync = false;
    std::unique_ptr<Application> app;
    try {
        app = Application::createWindow(options);
    } catch (const Error& e) {
        SKIP_OR_FAIL() << "no display: " << e.what();
    }
    // The cast to a reference throws std::bad_cast if the backend is of another type, which fails
    // the test instead of skipping it.
    auto& window = dynamic_cast<SdlBackend&>(app->backend());
    if (!window.drawsInPart()) SKIP_OR_FAIL() << "this window system copies no part of a back buffer";
    Stage& stage = app->stage();
    auto moving = rect(0, 0, 40, 40, 0xFF0000);
    auto fading = rect(0, 0, 120, 60, 0x0000FF, 0.6);
    fading->setX(100);
    fading->setY(100);
    auto text = std::make_shared<TextField>();
    text->setX(300);
    text->setY(50);
    text->setWidth(200);
    auto pixels = std::make_shared<BitmapData>(16, 16, true, 0xFF00FF00);
    auto bitmap = std::make_shared<Bitmap>(pixels);
    bitmap->setX(400);
    bitmap->setY(300);
    auto cached = std::make_shared<Sprite>();
    cached->addChild(rect(-20, -20, 40, 40, 0xFFAA00));
    cached->setCacheAsBitmap(true);
    cached->setX(500);
    cached->setY(150);
    // The order added is the order drawn: the moving square passes over the fading one.
    for (auto object : std::vector<std::shared_ptr<DisplayObject>>{fading, moving, text, bitmap, cached})
        stage.addChild(object);

    // Fractional steps put the square's edges between pixels, where a box rounded too tightly
    // would leave a trail. It starts across the fading rectangle and is clear of it from frame 20
    // on, at x 226.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        moving->setX(80 + i * 7.3);
        moving->setY(90 + i * 2.1);
        fading->setAlpha(0.3 + 0.015 * i);
        cached->setRotation(i * 9.0);
        // Text and bitmap change only in some frames, at 0, 10, 20, 30 and at 0, 7, 14 and so on,
        // so in the others they must stay right without having changed.
        if (i % 10 == 0) text->setText("Frame " + std::to_string(i));
        if (i % 7 == 0) pixels->setPixel32(i % 16, 3, 0xFFFF00FF);
        app->frame();
        ASSERT_TRUE(testsupport::showsWholeFrame(window, stage, "window-drawing"));
    }
    // Read just before the extra frame, so that only this frame can raise the count.
    const long unchanged = window.renderer().counts().unchanged;
    app->frame();
    EXPECT_EQ(window.renderer().counts().unchanged, unchanged + 1) << "an unchanged frame was drawn";
    // At least 31 partial frames are needed, which leaves room for a few drawn whole. Without this
    // check, drawing every frame whole would pass the comparison above.
    EXPECT_GT(window.renderer().counts().partial, 30) << "frames were drawn whole";
}
